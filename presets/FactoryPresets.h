#pragma once
// The factory preset library: 1024 read-only entries shared by every
// processor instance. 32 entries are written out by hand; the other 992 are
// generated on first use from the style and variant tables.

#include "processor/PanelSnapshot.h"

#include <array>
#include <cstdint>
#include <string>

namespace snurk {

// One library entry. Numbers are the values the parameters receive (not
// normalised) unless noted.
struct FactoryPreset {
    const char* category = "";          // constant text, UTF-8
    std::string name;                    // owned, UTF-8
    int mode = 0, resetStep = 0, speedIndex = 0;   // speed = (speedIndex + 0.5) * 0.125
    float duty = 0, portA = 0, portB = 0;
    int gearB = 0, lengthB = 0, gearC = 0, lengthC = 0;
    std::array<int, 12> stepA {};        // semitones relative to the knob centre
    std::array<float, 12> stepB {}, stepC {}, slap {};   // knob positions 0..1
    int skipStep = 0;                    // step whose KABEL goes to STEP IN, 0 = none
    uint16_t stepMask = 0x0FFF;          // bit n = step n + 1 switched on
    std::array<float, 12> time;          // per-step TID, all 0.5 in a default entry
    float creep = 0, coldStart = 0;
    int clockTarget = 0;                 // 0 "-", 1 "LIN IN", 2 "x2-VOLT", 3 "/2-VOLT"
    FactoryPreset();
};

constexpr int kFactoryPresets = 1024;

// Index ranges of the three banks.
constexpr int kHandWrittenPresets = 32;                 // 0 .. 31
constexpr int kStyleVariantBase = 32;                   // 32 .. 287, 32 + 16 s + v
constexpr int kStyleNameBase = 288;                     // 288 .. 1023, 288 + 32 n + a

// Builds the whole library into `entries`, as the first call below does.
void buildFactoryPresets(std::array<FactoryPreset, kFactoryPresets>& entries);

// Built once on first call (thread-safe), read-only afterwards.
const std::array<FactoryPreset, kFactoryPresets>& factoryPresets();

// The 181 deep values of entry index (0..1023): the table defaults, with the
// third bank's own values on top. Any other index gives the defaults.
DeepValues deepValuesForPreset(int index);

// Category + " · " + name; "" for an index outside 0..1023.
std::string factoryProgramName(int index);

} // namespace snurk
