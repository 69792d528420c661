/*
 * Builds the table of factory presets and derives the deep-parameter values and program names that
 * go with each index. The presets come in three banks: rows copied from a hand-written table,
 * every style crossed with every variant, and named styles that start as copies of second-bank
 * entries and then have most rows recomputed. The third bank reads the second, so the build order
 * matters. The whole table is built once, on the first call of factoryPresets(), and is read-only
 * afterwards. Everything is computed from constants and the preset's index, without random
 * numbers, so an index gives the same preset on every run.
 */
#include "presets/FactoryPresets.h"

#include "engine/DeepTable.h"
#include "engine/PortableMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace snurk {

FactoryPreset::FactoryPreset() { time.fill(0.5f); }

namespace {

using Row = std::array<float, 12>;
using Semitones = std::array<int, 12>;

// Non-negative remainder, for strides that may run backwards.
constexpr int wrap(int x, int n) { return ((x % n) + n) % n; }

// ---- shapes of the hand-written bank -------------------------------------------
constexpr Row kBArch  { 0.30f, 0.45f, 0.62f, 0.75f, 0.62f, 0.45f, 0.30f, 0.22f, 0.35f, 0.55f, 0.70f, 0.50f };
// Rises evenly by 0.07 a step, from 0.15 to 0.92.
constexpr Row kBRamp  { 0.15f, 0.22f, 0.29f, 0.36f, 0.43f, 0.50f, 0.57f, 0.64f, 0.71f, 0.78f, 0.85f, 0.92f };
constexpr Row kFlat   { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };

// A full accent on every fourth step (1, 5, 9), with a weaker one halfway between.
constexpr Row kCAccent4 { 1.0f, 0.45f, 0.6f, 0.45f, 1.0f, 0.45f, 0.6f, 0.45f, 1.0f, 0.45f, 0.6f, 0.45f };
// A full accent on every third step (1, 4, 7, 10).
constexpr Row kCAccent3 { 1.0f, 0.4f, 0.55f, 1.0f, 0.4f, 0.55f, 1.0f, 0.4f, 0.55f, 1.0f, 0.4f, 0.55f };
// Accent rows used by a single entry each.
constexpr Row kCKlick     { 1.0f, 0.2f, 0.7f, 0.2f, 0.5f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f };
constexpr Row kCMiami     { 1.0f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 1.0f, 0.2f, 0.2f, 0.2f, 0.5f, 0.2f };
constexpr Row kCBreak     { 1.0f, 0.3f, 0.3f, 0.9f, 0.3f, 0.3f, 0.9f, 0.3f, 0.3f, 0.9f, 0.3f, 0.3f };
// Full accents on steps 1, 5 and 10 leave uneven gaps of 4, 5 and 3 steps before the row repeats.
constexpr Row kCStumble   { 1.0f, 0.1f, 0.6f, 0.1f, 1.0f, 0.1f, 0.1f, 0.6f, 0.1f, 1.0f, 0.1f, 0.1f };

constexpr Row kSlapA    { 0.0f, 0.25f, 0.0f, 0.45f, 0.0f, 0.2f, 0.0f, 0.55f, 0.0f, 0.25f, 0.0f, 0.4f };
constexpr Row kSlapB    { 0.0f, 0.0f, 0.6f, 0.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.7f, 0.0f, 0.2f, 0.0f };
constexpr Row kSlapC    { 0.0f, 0.15f, 0.1f, 0.3f, 0.0f, 0.15f, 0.1f, 0.35f, 0.0f, 0.2f, 0.1f, 0.3f };
// Empty braces set all twelve values to zero.
constexpr Row kSlapNone {};

// One row of the hand-written table. The value rows B, C and slap are pointers, so that entries
// can share the shapes above; copyHandWritten dereferences them without a check, so none may be
// null.
struct HandWritten {
    const char* category;
    const char* name;
    // reset is the 1-based step just after the loop's last one, and 0 leaves the full twelve: an
    // 8-step loop has 9, a 7-step loop 8.
    int mode, reset, speed;
    float duty, portA, portB;
    int gearB, lengthB, gearC, lengthC;
    Semitones a;
    const Row* b;
    const Row* c;
    const Row* slap;
    // 0 skips nothing.
    int skipStep;
};

// The size is fixed by kHandWrittenPresets. A surplus row fails to compile, but a missing one
// compiles and leaves null pointers for copyHandWritten to follow, so change the constant together
// with the rows. The order of the rows is the order of the program indices.
constexpr HandWritten kHandWritten[kHandWrittenPresets] = {
    // category   name                    mode rst spd duty  portA portB  gB lB  gC lC   row A                                         B        C           slap     skip
    { "MINIMAL",  "Dimbig grusan",         1,  9, 5, 0.35f, 0.0f,  0.2f,  2,  5, 0, 12, { 0, 0, 7, 0, 0, 3, 0, 10, 0, 0, 5, 0 },        &kBArch, &kCAccent4, &kSlapA,    0 },
    { "MINIMAL",  "Perlon-häng",           1,  8, 5, 0.25f, 0.0f,  0.3f,  3,  7, 0, 12, { 0, 12, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0 },        &kBRamp, &kCAccent3, &kSlapB,    0 },
    { "MINIMAL",  "Glapp i snurken",       1,  0, 5, 0.3f,  0.1f,  0.0f,  2,  9, 2,  5, { 0, 0, 0, 3, 0, 0, 5, 0, 0, 0, 3, 7 },         &kBArch, &kCAccent4, &kSlapC,    4 },
    { "MINIMAL",  "Klick och tystnad",     1,  6, 6, 0.15f, 0.0f,  0.0f,  0, 12, 0, 12, { 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0 },        &kFlat,  &kCKlick,   &kSlapB,    0 },
    { "MINIMAL",  "Källarvalv",            1, 11, 5, 0.45f, 0.2f,  0.4f,  6,  4, 0, 12, { 0, -5, 0, -2, 0, -5, 0, 0, -7, 0, -2, 0 },    &kBRamp, &kCAccent4, &kSlapA,    0 },
    { "MINIMAL",  "Mikroskiften",          1,  0, 5, 0.3f,  0.0f,  0.1f,  5, 11, 4,  7, { 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 5, 0 },         &kBArch, &kCAccent3, &kSlapC,    0 },
    { "MINIMAL",  "Båtvarvet 4:00",        1, 10, 5, 0.4f,  0.15f, 0.3f,  2,  6, 3,  8, { 0, 0, 7, 0, 10, 0, 0, 7, 0, 12, 0, 0 },       &kBArch, &kCAccent4, &kSlapA,    0 },
    { "MINIMAL",  "Ett snäpp i taget",     0,  0, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5 },      &kBRamp, &kFlat,     &kSlapNone, 0 },
    { "TECHNO",   "Rullande bas",          1,  9, 5, 0.55f, 0.0f,  0.25f, 2,  5, 0, 12, { 0, 0, 12, 0, 0, 0, 10, 0, 0, 12, 0, 7 },      &kBArch, &kCAccent4, &kSlapNone, 0 },
    { "TECHNO",   "Drumcode 1997",         1,  0, 5, 0.5f,  0.0f,  0.2f,  0, 12, 0, 12, { 0, 0, 0, 0, 3, 0, 0, 0, 5, 0, 3, 0 },         &kBRamp, &kCAccent4, &kSlapNone, 0 },
    { "TECHNO",   "Hypnos 3:4",            1,  0, 5, 0.45f, 0.1f,  0.3f,  2, 12, 0, 12, { 0, 7, 0, 3, 0, 7, 0, 10, 0, 7, 0, 3 },        &kBArch, &kCAccent3, &kSlapNone, 0 },
    { "TECHNO",   "Filtret som vandrar",   1,  7, 5, 0.5f,  0.0f,  0.5f,  5,  9, 0, 12, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },         &kBRamp, &kCAccent4, &kSlapNone, 0 },
    { "TECHNO",   "Stålpressen",           1,  0, 5, 0.7f,  0.0f,  0.0f,  0, 12, 3,  9, { 0, -12, 0, 0, -12, 0, 0, 0, -12, 0, 0, 0 },   &kBArch, &kCAccent4, &kSlapNone, 0 },
    { "TECHNO",   "Sodium",                1, 11, 5, 0.4f,  0.25f, 0.3f,  3,  7, 0, 12, { 0, 3, 7, 10, 7, 3, 0, 3, 7, 10, 12, 10 },     &kBArch, &kCAccent3, &kSlapNone, 0 },
    { "TECHNO",   "Tunnelbana",            4,  0, 5, 0.5f,  0.0f,  0.2f,  0, 12, 2, 10, { 0, 0, 5, 0, 0, 7, 0, 0, 5, 0, 3, 0 },         &kBRamp, &kCAccent4, &kSlapC,    0 },
    { "TECHNO",   "Peak 05:30",            1,  0, 7, 0.5f,  0.0f,  0.3f,  5, 12, 0, 12, { 0, 0, 12, 0, 0, 12, 0, 0, 12, 0, 10, 12 },    &kBRamp, &kCAccent4, &kSlapNone, 0 },
    { "ELECTRO",  "Miami 808",             1,  0, 5, 0.6f,  0.0f,  0.2f,  0, 12, 0, 12, { 0, 0, -5, 0, 0, 0, 3, 0, -5, 0, 0, 0 },       &kBArch, &kCMiami,   &kSlapNone, 0 },
    { "ELECTRO",  "E Reddi Rolling",       1,  9, 5, 0.55f, 0.2f,  0.25f, 2,  5, 0, 12, { 0, 0, 12, 0, 10, 0, 7, 0, 0, 3, 0, 5 },       &kBArch, &kCAccent4, &kSlapNone, 0 },
    { "ELECTRO",  "Robotlinje",            4,  0, 5, 0.7f,  0.3f,  0.2f,  0, 12, 0, 12, { 0, 3, 7, 10, 12, 10, 7, 3, 0, -2, 0, 3 },     &kBRamp, &kCAccent4, &kSlapNone, 0 },
    { "ELECTRO",  "Breakdance",            1,  0, 5, 0.45f, 0.0f,  0.3f,  0, 12, 0, 12, { 0, 0, 0, 7, 0, 0, 5, 0, 0, 3, 0, 0 },         &kBArch, &kCBreak,   &kSlapNone, 0 },
    { "ELECTRO",  "Kraftverk",             1,  0, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 12, 7, 12, 0, 12, 7, 12, 3, 15, 10, 15 },  &kFlat,  &kCAccent4, &kSlapNone, 0 },
    { "ELECTRO",  "Snubblande klocka",     1,  0, 5, 0.5f,  0.0f,  0.2f,  0, 12, 0, 12, { 0, 0, 7, 0, 3, 0, 0, 5, 0, 7, 0, 3 },         &kBArch, &kCStumble, &kSlapNone, 0 },
    { "ELECTRO",  "Detroit 4 AM",          1,  8, 5, 0.45f, 0.15f, 0.35f, 3,  7, 0, 12, { 0, 3, 0, 7, 0, 10, 0, 7, 0, 0, 0, 0 },        &kBRamp, &kCAccent3, &kSlapC,    0 },
    { "ELECTRO",  "Cyberbas",              1,  0, 6, 0.6f,  0.1f,  0.2f,  2, 12, 0, 12, { 0, 0, 12, 0, 0, 10, 0, 0, 7, 0, 5, 0 },       &kBArch, &kCAccent3, &kSlapNone, 0 },
    { "LT-70",    "12 steg rakt",          1,  0, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 3, 5, 7, 10, 12, 10, 7, 5, 3, 0, -2 },     &kFlat,  &kFlat,     &kSlapNone, 0 },
    { "LT-70",    "8 steg (kabel 9)",      1,  9, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 0, 7, 0, 3, 0, 10, 0, 0, 0, 0, 0 },        &kBArch, &kCAccent4, &kSlapNone, 0 },
    { "LT-70",    "7 mot 4/4",             1,  8, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 5, 0, 7, 0, 3, 10, 0, 0, 0, 0, 0 },        &kBArch, &kFlat,     &kSlapNone, 0 },
    { "LT-70",    "24 steg i serie",       4,  0, 5, 0.5f,  0.15f, 0.15f, 0, 12, 0, 12, { 0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5 },      &kFlat,  &kCAccent4, &kSlapNone, 0 },
    { "LT-70",    "En gång",               2,  0, 4, 0.6f,  0.2f,  0.0f,  0, 12, 0, 12, { 12, 10, 7, 5, 3, 0, -2, -5, -7, -9, -10, -12 }, &kBRamp, &kFlat,   &kSlapNone, 0 },
    { "LT-70",    "Portamento-glid",       1,  0, 4, 0.9f,  0.5f,  0.3f,  0, 12, 0, 12, { 0, 12, 0, 7, 0, 10, 0, 3, 0, 12, 0, 5 },      &kBArch, &kFlat,     &kSlapNone, 0 },
    { "LT-70",    "Manualens exempel",     1,  0, 4, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 2, 4, 5, 7, 9, 11, 12, 11, 9, 7, 5 },      &kBRamp, &kFlat,     &kSlapNone, 0 },
    { "LT-70",    "Stegat för hand",       0,  0, 5, 0.5f,  0.0f,  0.0f,  0, 12, 0, 12, { 0, 3, 7, 12, 7, 3, 0, 3, 7, 12, 15, 12 },     &kFlat,  &kFlat,     &kSlapNone, 0 },
};

// ---- generator tables ------------------------------------------------------------
struct PresetStyle {
    // Becomes the preset's category, while baseName only forms the first half of its name.
    const char* category;
    const char* baseName;
    Semitones pattern;
    // Steps, not a reset position: buildStyleVariant turns 8 into reset step 9, and 12 into 0. The
    // pattern has twelve notes whatever the length.
    int length;          // loop length the style wants
    int speed;
    // Copied to gearB and gearC.
    int vaxelB, vaxelC;
    // duty is only the centre value, which each variant moves by up to 0.08 either way; portA is
    // used as it stands.
    float duty, portA;
};

constexpr int kStyles = 16;
// Rows are addressed by position. Moving one shifts program indices, changes which style the third
// bank copies from, and detaches the kStyle... constants below from the styles their rules are
// meant for.
constexpr PresetStyle kStylesTable[kStyles] = {
    { "HYPNOTIC",     "Spiral",       { 0, 0, 7, 0, 3, 0, 7, 10, 0, 7, 3, 0 },              11, 5, 2, 4, 0.46f, 0.06f },
    { "ACID",         "Lacknafta",    { 0, 12, 0, 3, 0, 7, 10, 0, 12, 1, 7, 3 },            8,  5, 1, 0, 0.7f,  0.28f },
    { "INDUSTRIAL",   "Pressverk",    { 0, -12, 1, 0, 6, -5, 0, -12, 6, 1, 0, 7 },          12, 5, 8, 2, 0.19f, 0.0f  },
    { "DUB",          "Kopparkabel",  { 0, -5, 7, 10, 2, 0, 5, 7, -5, 2, 0, 10 },           8,  3, 4, 3, 0.32f, 0.11f },
    { "POLYMETER",    "Differential", { 0, 2, 3, 7, 10, 5, 3, 0, 7, 5, 10, 2 },             7,  5, 6, 3, 0.52f, 0.0f  },
    { "BASS",         "Bottenplatta", { -12, 0, -12, -5, -12, -9, 0, -12, -2, -5, -12, 0 }, 8,  5, 0, 1, 0.62f, 0.09f },
    { "DETROIT",      "Nattlinje",    { 0, 7, 3, 10, 2, 5, 9, 7, 0, 3, 2, 10 },             12, 5, 3, 1, 0.41f, 0.04f },
    { "BROKEN",       "Skev axel",    { 0, -12, 7, 0, 10, 7, 3, -5, 0, 5, 2, 7 },           11, 6, 5, 7, 0.27f, 0.0f  },
    { "GENERATIVE",   "Sporer",       { 0, 2, 7, 9, 4, 7, 2, 12, 9, 4, 0, 7 },              11, 4, 2, 6, 0.83f, 0.19f },
    { "VINTAGE",      "Bakelit",      { 0, 4, 7, 12, 11, 7, 4, 2, 0, -5, 2, 7 },            12, 3, 0, 0, 0.77f, 0.16f },
    { "SERIAL 24",    "Dubbelspår",   { 0, 3, 7, 10, 0, 5, 7, 12, 0, 10, 7, 3 },            12, 5, 0, 2, 0.58f, 0.08f },
    { "CLOCK CV",     "Pendeltåg",    { 0, 0, 5, 7, 0, 12, 7, 5, 3, 0, 2, 7 },              12, 4, 1, 4, 0.48f, 0.0f  },
    { "DARK AMBIENT", "Djuphamn",     { -12, -5, 0, 1, 7, 0, -5, -10, -12, 5, 1, 0 },       9,  2, 4, 2, 0.95f, 0.48f },
    { "RATCHET",      "Kuggkrans",    { 0, 12, 0, 0, 7, 12, 3, 3, 0, 10, 12, 7 },           6,  7, 8, 8, 0.16f, 0.0f  },
    { "MODULAR",      "Korskoppling", { 0, 6, 7, 1, 0, 10, 6, 3, 7, 1, 0, -5 },             10, 6, 7, 5, 0.3f,  0.23f },
    { "TRANCE",       "Norrsken",     { 0, 7, 12, 3, 7, 10, 0, 7, 12, 5, 10, 7 },           12, 5, 2, 3, 0.64f, 0.05f },
};

// Styles with their own rules in the generator.
constexpr int kStyleAcid = 1, kStyleIndustrial = 2, kStyleGenerative = 8, kStyleVintage = 9,
              kStyleSerial = 10, kStyleClockCv = 11;

// How a variant reshapes any style: the order in which the pattern is read, the lengths of rows B
// and C, the steps that sound, and the deviations in slap and time.
struct PresetVariant {
    const char* name;
    // Step m (0-based) reads pattern note stride * m + rotation, modulo 12. The strides used (1,
    // -1, 5, 7) share no factor with 12, so a full pass reaches all twelve notes; a stride of 2 or
    // 3 would repeat a few. cycle is the distance between accents.
    int rotation, stride, cycle;
    int langdB, langdC;
    // Bit 0 is step 1. In 0xB6D bits 1, 4, 7 and 10 are clear, which silences steps 2, 5, 8 and
    // 11. Step 1 is on in every row of the table.
    uint16_t mask;       // steps switched on
    // Counted from 1, these are the even steps: 2, 4, 6 and so on.
    float oddSlap;       // SLAP of the odd-numbered (0-based) steps
    // Added in full on every third step and subtracted by half on the two after it, so the row's
    // average stays 0.5. With 0.12 the steps are 0.62, 0.44, 0.44.
    float timeDeviation;
};

constexpr int kVariants = 16;
constexpr PresetVariant kVariantsTable[kVariants] = {
    { "Original",    0,  1, 4, 12, 12, 0xFFF, 0.0f,  0.0f  },
    { "Eftertryck",  1,  1, 3,  7,  5, 0xB6D, 0.22f, 0.0f  },   // off: 2 5 8 11
    { "Backgång",    11, -1, 5, 11, 7, 0xFFF, 0.0f,  0.12f },
    { "Eko",         2,  1, 4,  5,  3, 0x555, 0.18f, 0.0f  },   // off: 2 4 6 8 10 12
    { "Femslag",     4,  5, 5,  5,  7, 0xDEF, 0.0f,  0.0f  },   // off: 5 10
    { "Skugga",      5, -1, 3,  9,  5, 0x993, 0.31f, 0.08f },   // off: 3 4 6 7 10 11
    { "Dubbelslag",  7,  1, 2,  4,  9, 0xDB7, 0.12f, 0.0f  },   // off: 4 7 10
    { "Hjulspår",    3,  7, 3,  7, 11, 0xF5B, 0.0f,  0.25f },   // off: 3 6 8
    { "Omväg",       8, -1, 4,  8,  5, 0xFEF, 0.33f, 0.0f  },   // off: 5
    { "Spricka",     9,  5, 5,  3,  7, 0xB5B, 0.0f,  0.34f },   // off: 3 6 8 11
    { "Glöd",        10, 1, 6, 11,  6, 0xFFF, 0.08f, 0.1f  },
    { "Skärva",      6,  7, 2,  5,  4, 0x94B, 0.42f, 0.0f  },   // off: 3 5 6 8 10 11
    { "Svänghjul",   1, -1, 3,  6,  7, 0xF7D, 0.48f, 0.12f },   // off: 2 8
    { "Rost",        4,  1, 4,  9, 11, 0xEDB, 0.0f,  0.17f },   // off: 3 6 9
    { "Fasfel",      7,  5, 5,  7,  9, 0xFFF, 0.15f, 0.23f },
    { "Sista turen", 2, -1, 6, 11,  5, 0xFB7, 0.07f, 0.06f },   // off: 4 7
};

// Variants with their own rules in the generator.
constexpr int kVariantDetour = 8, kVariantRust = 13, kVariantLastRound = 15;

// More names than styles, so the build takes n modulo kStyles and names from 16 on start over at
// the first style. The name table, the scale table and the kName... constants all share this index
// and must be changed together.
constexpr int kStyleNames = 23;
constexpr const char* kStyleNamesTable[kStyleNames] = {
    "Berlin School", "Hypnotic", "Birmingham", "Detroit", "Acid", "Dub", "Industrial", "EBM",
    "Modular", "Dark Ambient", "Krautrock", "Electro", "Minimal Wave", "Polyrhythm", "Clock Lab",
    "Vintage", "Live", "Self Playing", "Rust", "Nocturne", "Motorik", "Sub Bass", "Orbit",
};

// Deep Scale value of each third-bank style name.
constexpr int kStyleNameScale[kStyleNames] = { 1, 4, 8, 5, 4, 1, 6, 1, 7, 9, 3, 5, 1, 3, 8, 2, 5, 7, 4, 6, 3, 1, 9 };

// Third-bank style names with their own rules.
constexpr int kNameContactA = 6, kNameMutationA = 8, kNameDarkAmbient = 9, kNameClockLab = 14,
              kNameSelfPlaying = 17, kNameRust = 18, kNameSubBass = 21, kNameOrbit = 22;

// Two rounds of the sixteen variants: slots 0 to 15 are named " I", 16 to 31 " II". The formulas
// below that use the slot number have their ranges from this 32.
constexpr int kSlotsPerName = 32;

// Clamps in double and narrows to float afterwards.
float clampf(double v, double lo, double hi) { return float(std::clamp(v, lo, hi)); }

// Fields that HandWritten lacks, such as time, stepMask, creep, coldStart and clockTarget, keep
// the values the entry was constructed with.
void copyHandWritten(FactoryPreset& e, const HandWritten& h)
{
    e.category = h.category;
    e.name = h.name;
    e.mode = h.mode;
    e.resetStep = h.reset;
    e.speedIndex = h.speed;
    e.duty = h.duty;
    e.portA = h.portA;
    e.portB = h.portB;
    e.gearB = h.gearB;
    e.lengthB = h.lengthB;
    e.gearC = h.gearC;
    e.lengthC = h.lengthC;
    e.stepA = h.a;
    e.stepB = *h.b;
    e.stepC = *h.c;
    e.slap = *h.slap;
    e.skipStep = h.skipStep;
}

// Fills one second-bank entry from style s and variant v. The scalar settings come first, mostly
// straight from the two tables; the loop then computes the five step rows from the rotated pattern
// and a triangle wave whose phase depends on both s and v.
void buildStyleVariant(FactoryPreset& e, int s, int v)
{
    const PresetStyle& S = kStylesTable[s];
    const PresetVariant& V = kVariantsTable[v];
    const bool serial = s == kStyleSerial;

    e.category = S.category;
    e.name = std::string(S.baseName) + " / " + V.name;
    if (v == kVariantLastRound) e.mode = serial ? 5 : 2;     // one shot
    else e.mode = serial ? 4 : 1;
    // The step after the loop's last one, so length 8 gives 9. A 12-step style needs no early
    // reset and gets 0.
    e.resetStep = S.length == 12 ? 0 : S.length + 1;
    e.speedIndex = S.speed;
    e.portA = S.portA;
    e.gearB = S.vaxelB;
    e.gearC = S.vaxelC;
    e.lengthB = V.langdB;
    e.lengthC = V.langdC;
    e.stepMask = V.mask;
    // Outside the acid style this cycles through six values from 0 to 0.35.
    e.portB = s == kStyleAcid ? 0.04f : float((v % 6) * 0.07);
    // The offset runs 0, 0.04, 0.08, -0.08, -0.04 over v and repeats every five variants. The
    // clamp takes effect for the style with duty 0.95, where variant 2 would reach 1.03 and is
    // held at 0.97.
    e.duty = clampf(double(S.duty) + ((v + 2) % 5 - 2) * 0.04, 0.08, 0.97);
    // Skips the last step but one of the loop: a style of length 8 skips step 7 and resets at 9.
    // Serial styles are left whole.
    e.skipStep = (v == kVariantDetour && !serial) ? S.length - 1 : 0;
    // Grows with the variant number: 0.18 for variant 0, 0.505 for variant 13.
    e.creep = (s == kStyleGenerative || v == kVariantRust) ? float(v * 0.025 + 0.18) : 0.0f;
    e.coldStart = (s == kStyleVintage || v == kVariantRust) ? 0.12f : 0.0f;
    // Cycles through targets 1, 2, 3 with the variant; 0 for all other styles.
    e.clockTarget = s == kStyleClockCv ? v % 3 + 1 : 0;

    // Waves per twelve steps, 1 to 3.
    const int w = v % 3 + 1;
    for (int m = 0; m < 12; ++m) {
        const size_t i = size_t(m);
        const int p = wrap(V.stride * m + 12 + V.rotation, 12);
        // Every fourth variant starts on the pattern's own first note whatever its rotation.
        // Variant 4 (rotation 4, stride 5) would read notes 4, 9, 2, 7 and reads 0, 9, 2, 7
        // instead.
        e.stepA[i] = (m == 0 && v % 4 == 0) ? S.pattern[0] : S.pattern[size_t(p)];

        const double F = wrap(w * m + v + s, 12) / 12.0;
        // Folds the sawtooth F into a triangle: 0 at F = 0, 1 at F = 0.5, then back down.
        const double G = 1.0 - std::fabs(2.0 * F - 1.0);
        // Position within the accent cycle, counted afresh from step 1. A cycle of 5 puts accents
        // on steps 1, 6 and 11, so the last gap before the repeat is shorter.
        const int H = m % V.cycle;

        // In serial styles row B holds notes too: the pattern read five places further on, scaled
        // so that -12 to 12 semitones become 0 to 1, with every third step an octave lower. A 7
        // gives about 0.79, or 0.29 when lowered. The other styles use an accent, an alternation
        // or the triangle.
        double b;
        if (serial)
            b = (S.pattern[size_t(wrap(p + 5, 12))] - (m % 3 == 0 ? 12 : 0)) / 24.0 + 0.5;
        else if (s == kStyleAcid)
            b = H == 0 ? 0.96 : F * 0.46 + 0.18;
        else if (s == kStyleIndustrial)
            b = m % 2 == 1 ? 0.11 : 0.83;
        else
            b = G * 0.74 + 0.14;
        // The current tables already stay within 0 to 1, and serial notes of 0 and 12 reach both
        // ends exactly. The clamp matters once a serial pattern gets notes outside that range.
        e.stepB[i] = clampf(b, 0.0, 1.0);

        // The clock style follows the smooth triangle, 0.36 to 0.96, without accents. Elsewhere
        // the first step of each cycle is 1 and the rest stay below 0.7, so the accent always
        // stands out.
        if (s == kStyleClockCv)
            e.stepC[i] = float(G * 0.6 + 0.36);
        else
            e.stepC[i] = H == 0 ? 1.0f : float(F * 0.4 + 0.32);

        e.slap[i] = m % 2 == 1 ? V.oddSlap : 0.0f;
        e.time[i] = m % 3 == 0 ? float(0.5 + V.timeDeviation) : float(0.5 - 0.5 * V.timeDeviation);
    }
}

// Fills slot a of style name n. Whatever is not set again below, such as gears, lengths,
// portamento, slap, time and creep, is inherited from the source entry, which must therefore be
// finished already.
void buildStyleName(FactoryPreset& e, const FactoryPreset& source, int n, int a)
{
    // Has to come first: it overwrites the whole entry, and the mask below is built on the copied
    // one.
    e = source;
    e.category = kStyleNamesTable[n];
    e.name = std::string(kStyleNamesTable[n]) + " / " + kVariantsTable[a % kVariants].name
           + (a < kVariants ? " I" : " II");
    // The source may be serial or one shot, with a shortened loop and a skipped step. These three
    // lines undo that, so every entry of this bank runs in mode 1 over all twelve steps.
    e.mode = 1;
    e.resetStep = 0;
    e.skipStep = 0;
    // Forces steps 1 and 2 on and leaves the rest of the variant's mask alone: 0x555 becomes
    // 0x557.
    e.stepMask = uint16_t(e.stepMask | 0x003);
    e.speedIndex = n == kNameDarkAmbient ? 2 : n == kNameClockLab ? 6 : 4 + a % 2;
    // From 0.18 in slot 0 to 0.80 in slot 31.
    e.duty = float(a * 0.02 + 0.18);

    // The " I" slots use the pattern of the style they were copied from, the " II" slots that of
    // the next style. This keeps slots a and a + 16 apart although both copy the same source.
    const Semitones& P = kStylesTable[(a / kVariants + n) % kStyles].pattern;
    const int b = n % 4 + 1;
    const int transpose = n == kNameSubBass ? -7 : 0;
    for (int m = 0; m < 12; ++m) {
        const size_t i = size_t(m);
        // Steps 1, 5 and 9 keep the pattern's note; the others move by -4 to 4 semitones. For n =
        // 1, a = 0 step 2 moves by 1 % 9 - 4 = -3.
        const int offset = m % 4 == 0 ? 0 : (a + n * m) % 9 - 4;
        // The clamp is needed in ordinary use: the sub bass name starts from -12, and its
        // transposition would take that to -19.
        e.stepA[i] = std::clamp(P[size_t((m + a) % 12)] + transpose + offset, -12, 12);
        // Stays between 0.05 and 0.95. b, 1 to 4, sets how fast the sine runs along the steps, and
        // the slot number shifts its phase.
        e.stepB[i] = float(pmath::sin((m + a) * 0.37 * b) * 0.45 + 0.5);
        e.stepC[i] = m % 4 == 0 ? 1.0f : float(((a + n + 7 * m) % 30) * 0.02 + 0.35);
    }
}

} // namespace

// Writes into storage the caller provides. The banks must be filled in this order, because the
// last loop reads entries that the second one has written.
void buildFactoryPresets(std::array<FactoryPreset, kFactoryPresets>& entries)
{
    {
        for (int i = 0; i < kHandWrittenPresets; ++i)
            copyHandWritten(entries[size_t(i)], kHandWritten[i]);
        for (int s = 0; s < kStyles; ++s)
            for (int v = 0; v < kVariants; ++v)
                buildStyleVariant(entries[size_t(kStyleVariantBase + kVariants * s + v)], s, v);
        for (int n = 0; n < kStyleNames; ++n)
            for (int a = 0; a < kSlotsPerName; ++a) {
                // The same variant as the slot, in style n modulo 16. For n = 20, a = 19 this is
                // style 4, variant 3, or kStyleVariantBase + 67.
                const int source = kStyleVariantBase + kVariants * (n % kStyles) + a % kVariants;
                buildStyleName(entries[size_t(kStyleNameBase + kSlotsPerName * n + a)],
                               entries[size_t(source)], n, a);
            }
    }
}

namespace {
struct Library {
    std::array<FactoryPreset, kFactoryPresets> entries;
    Library() { buildFactoryPresets(entries); }
};
} // namespace

// The static is constructed by the first call, and C++ makes other threads wait until that is
// done. That call builds every entry and its name strings, so it costs far more than later ones.
// The reference stays valid until the program's statics are destroyed. buildFactoryPresets must
// not call this function, since it runs inside the initialisation.
const std::array<FactoryPreset, kFactoryPresets>& factoryPresets()
{
    static const Library library;
    return library.entries;
}

// Only third-bank presets have deep values of their own. Any other index, negative or too large
// included, returns the plain defaults, so callers need no range check.
DeepValues deepValuesForPreset(int index)
{
    DeepValues d = defaultDeepValues();
    if (index < kStyleNameBase || index >= kFactoryPresets) return d;

    const int n = (index - kStyleNameBase) / kSlotsPerName;
    // Taken from the full index, not from the distance to the bank's start; it equals the slot a
    // used in the build only while kStyleNameBase is a multiple of 32.
    const int b = index % kSlotsPerName;
    // Shorthand for the rows below, which are all derived from the slot b. Slot 13, for example,
    // gets direction 1, swing 8, ratchet 2 on step 4 and 4 on step 8, every 2nd on step 6 and
    // chance 78 on step 10.
    auto set = [&d](int row, int value) { d[size_t(row)] = value; };

    set(deep::direction, (b / 8) % 3);
    set(deep::swing, (b % 4) * 8);
    set(deep::seed, index);
    set(deep::scale, kStyleNameScale[n]);
    set(deep::tonic, b % 12);
    set(deep::lfo1Steps, b + 5);

    set(deep::ratchet + 3, b % 4 + 1);       // step 4
    set(deep::ratchet + 7, b / 4 + 1);       // step 8
    set(deep::everyN + 5, b % 3 + 1);        // step 6
    set(deep::chance + 9, b + 65);           // step 10

    // Names with a special character get one more value that grows with the slot: mutation 12 to
    // 43, contact 0 to 31, flywheel 40 to 71. All other names keep the default there.
    if (n == kNameMutationA || n == kNameSelfPlaying) set(deep::mutation, b + 12);
    if (n == kNameContactA || n == kNameRust) set(deep::contact, b);
    if (n == kNameClockLab || n == kNameOrbit) set(deep::flywheel, b + 40);

    // First module slot: an LFO or noise source through the style's module.
    set(deep::moduleRow(0, deep::in1), b % 3 + 5);
    set(deep::moduleRow(0, deep::module), n % 15);
    set(deep::moduleRow(0, deep::out), n == kNameClockLab ? 5 : 2);
    set(deep::moduleRow(0, deep::depth), b + 10);
    // Rows not set above, the other module slots among them, still hold their defaults.
    return d;
}

// Returns an empty string outside the library, otherwise the category and name joined by a middle
// dot: index 0 gives "MINIMAL · Dimbig grusan". The first use may trigger the building of the
// whole table.
std::string factoryProgramName(int index)
{
    if (index < 0 || index >= kFactoryPresets) return {};
    const FactoryPreset& e = factoryPresets()[size_t(index)];
    return std::string(e.category) + " \u00B7 " + e.name;
}

} // namespace snurk
