/*
 * Builds the description of a setting from its row index, out of three constant tables. Rows 0 to
 * 33 are stored one by one, rows 148 to 177 repeat five column rows for each module slot, and the
 * rest come from groups that store one row for a run of indices. deepRow tries the tables in that
 * order and returns a copy. Positions in the tables must agree with the index names in deep, which
 * the engine uses to read values.
 */
#include "engine/DeepTable.h"

namespace snurk {
namespace {

// ---- choice lists ----------------------------------------------------------
constexpr const char* kDirectionEn = "Forward|Reverse|Pendulum|Random|Walk";
// A Swedish list needs the same number of items in the same order as its English one, because both
// describe the same stored number: 2 is Pendulum and Pendel.
constexpr const char* kDirectionSv = "Framåt|Bakåt|Pendel|Slump|Vandring";
// Eleven items for a row with range 0 to 10; adding a scale means raising that maximum too.
constexpr const char* kScaleEn = "Chromatic|Minor|Major|Pentatonic|Phrygian|Dorian|Harmonic min|Hirajoshi|Hijaz|Whole tone|Custom";
constexpr const char* kScaleSv = "Kromatisk|Moll|Dur|Pentatonisk|Frygisk|Dorisk|Harm. moll|Hirajoshi|Hijaz|Helton|Egen";
constexpr const char* kTonic = "C|C#|D|D#|E|F|F#|G|G#|A|A#|B";
constexpr const char* kChordEn = "Off|Fifth|Minor|Major|Min 7|Maj 7|Sus 4";
constexpr const char* kChordSv = "Av|Kvint|Moll|Dur|Moll 7|Dur maj7|Sus 4";
constexpr const char* kRecordEn = "Off|A|B|C";
constexpr const char* kRecordSv = "Av|A|B|C";
// Shared by Memory, Target and the chain links, so Panel is 0 and A to H are 1 to 8 in all three.
constexpr const char* kMemorySlot = "Panel|A|B|C|D|E|F|G|H";
constexpr const char* kTheme = "Original|Verkstad|Nattskift";
constexpr const char* kFormat = "CC 7|CC 14|NRPN";
// These name the values 0 to 6 of the six NAV rows; row 31, Variation, is a plain 0 to 100 amount
// without choices.
constexpr const char* kVariationEn = "Classic|Play|Sparse|Build|Burst|Half|Mute";
constexpr const char* kVariationSv = "Klassisk|Spela|Gles|Bygg|Studs|Halvfart|Tyst";
constexpr const char* kSourceEn = "OFF|A|B|C|A+B|LFO 1|LFO 2|Noise|Gate|Odd|Ramp";
constexpr const char* kSourceSv = "AV|A|B|C|A+B|LFO 1|LFO 2|Brus|Gate|Udda|Ramp";
// The position is the module number, 0 to 14, so inserting an item in the middle changes the
// meaning of the values after it.
constexpr const char* kModuleEn = "Attenuate|Mixer|Invert|Slew|Compare|AND|OR|XOR|S+H|Switch|Quantize|Divide|Multiply|Probability|Random";
constexpr const char* kModuleSv = "Dämpare|Mixer|Invertera|Glid|Jämför|OCH|ELLER|XOR|S+H|Växel|Kvantisera|Dela|Multiplicera|Chans|Slump";
constexpr const char* kDestinationEn = "OFF|Pitch|Velocity|Chance|Ratchet|Clock|Duty|CC A|CC B";
constexpr const char* kDestinationSv = "AV|Ton|Anslag|Chans|Studs|Klocka|Pulsbredd|CC A|CC B";

// ---- rows 0 to 33 ------------------------------------------------------------
constexpr DeepRow kIndividual[34] = {
    { "Riktning",    "Direction",   0, 4,    0, kDirectionEn, kDirectionSv },
    { "Tyngd",       "Swing",       0, 100,  0, nullptr, nullptr },
    { "Flytta A",    "Shift A",   -11, 11,   0, nullptr, nullptr },
    { "Flytta B",    "Shift B",   -11, 11,   0, nullptr, nullptr },
    { "Flytta C",    "Shift C",   -11, 11,   0, nullptr, nullptr },
    { "Mutation",    "Mutation",    0, 100,  0, nullptr, nullptr },
    { "Glapp",       "Contact",     0, 100,  0, nullptr, nullptr },
    { "Tröghet",     "Inertia",     0, 100,  0, nullptr, nullptr },
    { "Slitage",     "Wear",        0, 100,  0, nullptr, nullptr },
    { "Magnetism",   "Magnet",      0, 100,  0, nullptr, nullptr },
    { "Smitta",      "Bleed",       0, 100,  0, nullptr, nullptr },
    { "Kuggbrott",   "Fracture",    0, 100,  0, nullptr, nullptr },
    { "Svänghjul",   "Flywheel",    0, 100,  0, nullptr, nullptr },
    { "Minnesfel",   "Recall",      0, 100,  0, nullptr, nullptr },
    { "Återfödelse", "Rebirth",     0, 64,   0, nullptr, nullptr },
    { "Frö",         "Seed",        1, 9999, 1, nullptr, nullptr },
    { "Skala",       "Scale",       0, 10,   0, kScaleEn, kScaleSv },
    { "Tonart",      "Tonic",       0, 11,   0, kTonic, nullptr },
    { "Ackord A",    "Chord A",     0, 6,    0, kChordEn, kChordSv },
    { "Följ ackord", "Held notes",  0, 1,    0, nullptr, nullptr },
    { "Mikrotoner",  "Microtuning", 0, 1,    0, nullptr, nullptr },
    { "LFO 1 steg",  "LFO 1 steps", 1, 128, 16, nullptr, nullptr },
    { "LFO 2 steg",  "LFO 2 steps", 1, 128, 23, nullptr, nullptr },
    { "Klocka in",   "Clock in",    0, 1,    0, nullptr, nullptr },
    { "Klocka ut",   "Clock out",   0, 1,    0, nullptr, nullptr },
    { "Spela in",    "Record",      0, 3,    0, kRecordEn, kRecordSv },
    { "Minne",       "Memory",      0, 8,    0, kMemorySlot, nullptr },
    { "Mot",         "Target",      0, 8,    0, kMemorySlot, nullptr },
    { "Morph",       "Morph",       0, 100,  0, nullptr, nullptr },
    { "Kedja",       "Chain",       0, 8,    0, nullptr, nullptr },
    { "Takter",      "Bars",        1, 16,   1, nullptr, nullptr },
    { "Variation",   "Variation",   0, 100,  0, nullptr, nullptr },
    { "Panel",       "Panel",       0, 2,    0, kTheme, nullptr },
    { "Trä",         "Wood",        0, 1,    0, nullptr, nullptr },
};

// ---- groups of identical rows, 34 to 147 and 178 to 180 -----------------------
struct DeepGroup {
    // Row index of the first member; it has to equal the matching name in deep, such as chance =
    // 34.
    int first;
    int count;
    DeepRow row;
    bool defaultIsMember;   // default = member number n (1-based), the chain links
};

// The runs must not overlap or leave a gap: each first is the previous first plus count, as 34 +
// 12 = 46, except for the jump from 148 to 178 that the module slots fill.
constexpr DeepGroup kGroups[] = {
    {  34, 12, { "Chans",     "Chance",    0, 100,   100, nullptr, nullptr }, false },
    {  46, 12, { "Studs",     "Ratchet",   1, 8,       1, nullptr, nullptr }, false },
    {  58, 12, { "Vart varv", "Every N",   1, 16,      1, nullptr, nullptr }, false },
    {  70, 12, { "Spärr",     "Lock",      0, 1,       0, nullptr, nullptr }, false },
    {  82, 12, { "Kanal",     "Channel",   0, 16,      0, nullptr, nullptr }, false },
    {  94, 12, { "Egen",      "Custom",    0, 1,       1, nullptr, nullptr }, false },
    { 106, 12, { "Cent",      "Cents",  -100, 100,     0, nullptr, nullptr }, false },
    { 118,  4, { "Kanal",     "Channel",   0, 16,      0, nullptr, nullptr }, false },
    { 122,  4, { "Extra CC",  "Extra CC", -1, 127,    -1, nullptr, nullptr }, false },
    { 126,  4, { "Format",    "Format",    0, 2,       0, kFormat, nullptr }, false },
    { 130,  4, { "NRPN",      "NRPN",      0, 16383,   0, nullptr, nullptr }, false },
    { 134,  8, { "Kedja",     "Chain",     0, 8,       0, kMemorySlot, nullptr }, true },
    { 142,  6, { "NAV",       "NAV",       0, 6,       0, kVariationEn, kVariationSv }, false },
    { 178,  1, { "DAW-rutnät",    "DAW grid",        0, 1,   1, nullptr, nullptr }, false },
    { 179,  1, { "Maxnot % steg", "Max note % step", 0, 100, 90, nullptr, nullptr }, false },
    { 180,  1, { "Bara A-noter",  "A notes only",    0, 1,   0, nullptr, nullptr }, false },
};

// ---- module-slot columns, rows 148 to 177 -------------------------------------
constexpr DeepRow kModuleColumnRows[5] = {
    { "In 1",  "In 1",     0, 10,  0, kSourceEn, kSourceSv },
    { "In 2",  "In 2",     0, 10,  0, kSourceEn, kSourceSv },
    { "Modul", "Module",   0, 14,  0, kModuleEn, kModuleSv },
    { "Ut",    "Out",      0, 8,   0, kDestinationEn, kDestinationSv },
    { "Djup",  "Depth", -100, 100, 50, nullptr, nullptr },
};

} // namespace

// The text pointers refer to string literals, which last as long as the program. Members of a
// group get the same names, so a caller needs the index to tell them apart.
DeepRow deepRow(int index)
{
    // The position in kIndividual is the row index, and a negative index gives row 0.
    if (index < 34)
        return kIndividual[index < 0 ? 0 : index];

    // 148 + 6 * 5 = 178, one past the last module row.
    const int slotsEnd = deep::moduleSlots + deep::kModuleSlots * deep::kModuleColumns;
    // The inverse of moduleRow for the column: index 163 is 15 past the start, and 15 % 5 = 0
    // gives In 1.
    if (index >= deep::moduleSlots && index < slotsEnd)
        return kModuleColumnRows[(index - deep::moduleSlots) % deep::kModuleColumns];

    for (const auto& g : kGroups) {
        if (index >= g.first && index < g.first + g.count) {
            DeepRow r = g.row;
            // Index 136 in the group from 134 gets default 3, which kMemorySlot shows as C, so the
            // links start out as A to H in order.
            if (g.defaultIsMember)
                r.defaultValue = index - g.first + 1;
            return r;
        }
    }
    return kIndividual[0];   // only 0 ... 180 are ever asked for
}

} // namespace snurk
