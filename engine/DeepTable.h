#pragma once
// The deep parameter table: the 181 extended settings "sn2_0" ... "sn2_180".
// Constant data; the lookup is a pure function of the row index.

#include <cstdint>

namespace snurk {

constexpr int kDeepRows = 181;

struct DeepRow {
    const char* nameSv;      // UTF-8, never empty
    const char* nameEn;      // UTF-8, never empty; basis of the host name
    int32_t minimum;
    int32_t maximum;
    int32_t defaultValue;
    const char* choices;     // "a|b|c" (English, stored in the row) or nullptr
    const char* choicesSv;   // Swedish items shown by a Swedish panel, or nullptr (use choices)
};

// Row i, 0 <= i < 181.
DeepRow deepRow(int index);

// Deep row indices used by name in the engine.
namespace deep {
enum : int {
    direction = 0, swing = 1, shiftA = 2, shiftB = 3, shiftC = 4,
    mutation = 5, contact = 6, inertia = 7, wear = 8, magnet = 9, bleed = 10,
    fracture = 11, flywheel = 12, recall = 13, rebirth = 14, seed = 15,
    scale = 16, tonic = 17, chordA = 18, heldNotes = 19, microtuning = 20,
    lfo1Steps = 21, lfo2Steps = 22, clockIn = 23, clockOut = 24, record = 25,
    memory = 26, target = 27, morph = 28, chain = 29, bars = 30, variation = 31,
    panelTheme = 32, wood = 33,
    chance = 34, ratchet = 46, everyN = 58, lock = 70, stepChannel = 82,
    custom = 94, cents = 106,
    outChannel = 118, extraCc = 122, format = 126, nrpn = 130,
    chainLink = 134, navSection = 142, moduleSlots = 148,
    dawGrid = 178, maxNotePercent = 179, aNotesOnly = 180
};
constexpr int kModuleSlots = 6;
constexpr int kModuleColumns = 5;
enum ModuleColumn : int { in1 = 0, in2 = 1, module = 2, out = 3, depth = 4 };
constexpr int moduleRow(int slot, int column) { return moduleSlots + kModuleColumns * slot + column; }
} // namespace deep

} // namespace snurk
