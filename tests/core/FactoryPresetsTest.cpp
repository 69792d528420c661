// The factory preset library: the hand-written bank, the style x variant bank,
// the style-name bank, their deep values and the program names.

#include "engine/DeepTable.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace snurk;

namespace {

// Absolute tolerance for values that are computed or written as rounded decimals. It covers float
// rounding and six-digit literals such as 0.256667f, yet stays far below 0.01, the finest step in
// which the tables here are written.
constexpr float kTol = 1e-5f;

// The index is not checked, so callers must stay within 0 to kFactoryPresets - 1; a negative one
// would turn into a huge size_t.
const FactoryPreset& entry(int index) { return factoryPresets()[size_t(index)]; }

// Program number of style s and variant v, both counted from 0 to 15. The bank starts after the 32
// hand-written entries, so (0, 8) is 40 and (15, 15) is 287, its last entry.
int styleVariant(int s, int v) { return 32 + 16 * s + v; }
// Program number of style name n (0 to 22) and slot a (0 to 31). The bank starts after 32 + 256
// entries, so (21, 0) is 960 and (22, 31) is 1023.
int styleName(int n, int a) { return 288 + 32 * n + a; }

// Uses EXPECT and not ASSERT, so one run reports all wrong steps of a row. The message counts
// steps from 1, as the preset fields do, while the array index m counts from 0.
void expectRow(const std::array<float, 12>& actual, const std::array<float, 12>& expected, const char* what)
{
    for (size_t m = 0; m < 12; ++m) EXPECT_NEAR(actual[m], expected[m], kTol) << what << " step " << m + 1;
}

} // namespace

// ---- program names and library object ---------------------------------------------

TEST(FactoryPresetNames, KnownEntries)
{
    // The middle dot is spelled as UTF-8 bytes so the check does not depend on
    // how this file is decoded.
    const std::vector<std::pair<int, std::string>> cases = {
        { 0,    "MINIMAL \xC2\xB7 Dimbig grusan" },
        { 20,   "ELECTRO \xC2\xB7 Kraftverk" },
        { 31,   "LT-70 \xC2\xB7 Stegat f\xC3\xB6r hand" },
        { 32,   "HYPNOTIC \xC2\xB7 Spiral / Original" },
        { 47,   "HYPNOTIC \xC2\xB7 Spiral / Sista turen" },
        { 143,  "DETROIT \xC2\xB7 Nattlinje / Sista turen" },
        { 207,  "SERIAL 24 \xC2\xB7 Dubbelsp\xC3\xA5r / Sista turen" },
        { 287,  "TRANCE \xC2\xB7 Norrsken / Sista turen" },
        { 288,  "Berlin School \xC2\xB7 Berlin School / Original I" },
        { 304,  "Berlin School \xC2\xB7 Berlin School / Original II" },
        { 1023, "Orbit \xC2\xB7 Orbit / Sista turen II" },
    };
    for (const auto& [index, name] : cases) EXPECT_EQ(factoryProgramName(index), name) << index;
}

// 1024 is the first number past the library. INT_MIN and INT_MAX cover index arithmetic done ahead
// of the range check.
TEST(FactoryPresetNames, OutOfRangeIsEmpty)
{
    for (int index : { -1, -1024, 1024, 1025, 5000, INT_MIN, INT_MAX })
        EXPECT_EQ(factoryProgramName(index), "") << index;
}

TEST(FactoryPresetNames, AllNamesAreDistinct)
{
    // A set keeps one copy of equal strings, so any repeated name leaves it smaller than the
    // library.
    std::set<std::string> names;
    for (int i = 0; i < kFactoryPresets; ++i) names.insert(factoryProgramName(i));
    EXPECT_EQ(names.size(), size_t(kFactoryPresets));
}

TEST(FactoryPresetNames, CategoriesFormOneRunPerHeading)
{
    // The preset menu makes one sub-menu per run of equal categories: 4 runs of 8,
    // then 16 runs of 16, then 23 runs of 32, and no heading repeats.
    std::vector<std::pair<std::string, int>> runs;
    for (const auto& e : factoryPresets()) {
        // The run holds its heading as std::string, so this compares characters; comparing two
        // category pointers could split a run whose equal texts lie at different addresses. The
        // empty() test comes first because back() needs an element.
        if (runs.empty() || runs.back().first != e.category) runs.push_back({ e.category, 0 });
        ++runs.back().second;
    }
    // ASSERT stops here on a wrong count, since the checks below index runs up to 42.
    ASSERT_EQ(runs.size(), size_t(4 + 16 + 23));
    std::set<std::string> headings;
    for (size_t r = 0; r < runs.size(); ++r) {
        // Runs 0 to 3 have 8 entries, 4 to 19 have 16 and 20 to 42 have 32, which adds up to 32 +
        // 256 + 736 = 1024.
        const int expected = r < 4 ? 8 : r < 20 ? 16 : 32;
        EXPECT_EQ(runs[r].second, expected) << runs[r].first;
        // insert() reports false in second when the heading is already in the set, which happens
        // if a category returns after another one came between.
        EXPECT_TRUE(headings.insert(runs[r].first).second) << runs[r].first << " repeats";
    }
    EXPECT_EQ(runs[0].first, "MINIMAL");
    EXPECT_EQ(runs[3].first, "LT-70");
    EXPECT_EQ(runs[4].first, "HYPNOTIC");
    EXPECT_EQ(runs[19].first, "TRANCE");
    EXPECT_EQ(runs[20].first, "Berlin School");
    EXPECT_EQ(runs[42].first, "Orbit");
}

TEST(FactoryPresetLibrary, SameObjectOnEveryCallAndThread)
{
    // Comparing addresses shows that calls hand out one shared object and not equal copies, which
    // is what lets entry() return a reference into it.
    const auto* first = &factoryPresets();
    EXPECT_EQ(&factoryPresets(), first);

    // Sized before the threads start, so the vector does not reallocate while they write. Each
    // thread writes only its own element, so no lock is needed.
    std::vector<const void*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it while earlier threads run; seen
    // can be captured by reference because the threads are joined before it goes away.
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&seen, t] { seen[t] = &factoryPresets(); });
    // join() also orders the threads' writes before the reads in the next loop.
    for (auto& th : threads) th.join();
    for (const void* p : seen) EXPECT_EQ(p, first);
}

// A default entry is a starting point and not a valid preset: its empty category and name and its
// lengthB of 0 would fail EveryEntryWithinRange, so whatever builds an entry has to fill them in.
TEST(FactoryPresetLibrary, DefaultEntry)
{
    const FactoryPreset e;
    EXPECT_STREQ(e.category, "");
    EXPECT_TRUE(e.name.empty());
    // Twelve set bits, one per step with step 1 in bit 0, so by default all steps are on.
    EXPECT_EQ(e.stepMask, 0x0FFF);
    for (float t : e.time) EXPECT_EQ(t, 0.5f);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.lengthB, 0);
    EXPECT_EQ(e.duty, 0.0f);
    for (float v : e.slap) EXPECT_EQ(v, 0.0f);
}

// ---- every entry within range -------------------------------------------------------

TEST(FactoryPresetLibrary, EveryEntryWithinRange)
{
    // Written as two comparisons that must both hold, so a NaN counts as out of range too.
    auto knob = [](float v) { return v >= 0.0f && v <= 1.0f; };
    for (int i = 0; i < kFactoryPresets; ++i) {
        SCOPED_TRACE(factoryProgramName(i));
        const FactoryPreset& e = entry(i);
        EXPECT_STRNE(e.category, "");
        EXPECT_FALSE(e.name.empty());
        EXPECT_TRUE(e.mode >= 0 && e.mode <= 5) << e.mode;
        // 0 stands for no cable and 1 to 12 name a step, hence thirteen allowed values; skipStep
        // works the same way.
        EXPECT_TRUE(e.resetStep >= 0 && e.resetStep <= 12) << e.resetStep;
        EXPECT_TRUE(e.speedIndex >= 0 && e.speedIndex <= 7) << e.speedIndex;
        EXPECT_TRUE(e.skipStep >= 0 && e.skipStep <= 12) << e.skipStep;
        EXPECT_TRUE(e.clockTarget >= 0 && e.clockTarget <= 3) << e.clockTarget;
        for (int gear : { e.gearB, e.gearC }) EXPECT_TRUE(gear >= 0 && gear <= 8) << gear;
        // Lengths count steps, so unlike the cables they may not be 0.
        for (int length : { e.lengthB, e.lengthC }) EXPECT_TRUE(length >= 1 && length <= 12) << length;
        // No bit above the twelfth may be set, as there is no step for it.
        EXPECT_EQ(e.stepMask & ~0x0FFF, 0);
        for (float v : { e.duty, e.portA, e.portB, e.creep, e.coldStart }) EXPECT_TRUE(knob(v)) << v;
        for (const auto* row : { &e.stepB, &e.stepC, &e.slap, &e.time })
            for (float v : *row) EXPECT_TRUE(knob(v)) << v;
        // The clamp to 0.08 and 0.97 belongs to the style x variant bank alone, so the narrower
        // range is checked for 32 to 287 only; the other banks just have to stay within 0 to 1.
        if (i >= 32 && i < 288) {
            EXPECT_TRUE(e.duty >= 0.08f && e.duty <= 0.97f) << e.duty;
        }
        if (i >= 288) {
            // Only the style-name bank is held to one octave either way. The hand-written bank
            // goes further, up to 15 in "Kraftverk", so this must not be widened to all entries.
            for (int a : e.stepA) EXPECT_TRUE(a >= -12 && a <= 12) << a;
            // Bits 0 and 1 are steps 1 and 2, which this bank switches on whatever the source's
            // mask says.
            EXPECT_EQ(e.stepMask & 0x003, 0x003);
        }
    }
}

TEST(FactoryPresetDeep, EveryEntryWithinTheRowRanges)
{
    for (int i = 0; i < kFactoryPresets; ++i) {
        // The first two banks yield the default deep values, so the loop also holds the defaults
        // themselves against the row limits. Both limits are inclusive.
        const DeepValues d = deepValuesForPreset(i);
        for (int r = 0; r < kDeepRows; ++r) {
            const DeepRow row = deepRow(r);
            EXPECT_TRUE(d[size_t(r)] >= row.minimum && d[size_t(r)] <= row.maximum)
                << "entry " << i << " row " << r << " = " << d[size_t(r)];
        }
    }
}

// ---- hand-written bank ---------------------------------------------------------------

namespace {
// Two humps: up to 0.75 at step 4, down to 0.22 at step 8, then a lower peak of 0.70 at step 11.
const std::array<float, 12> kArch { 0.30f, 0.45f, 0.62f, 0.75f, 0.62f, 0.45f, 0.30f, 0.22f, 0.35f, 0.55f, 0.70f, 0.50f };
// A group of four values played three times, with the full accent on steps 1, 5 and 9.
const std::array<float, 12> kAccent4 { 1.0f, 0.45f, 0.6f, 0.45f, 1.0f, 0.45f, 0.6f, 0.45f, 1.0f, 0.45f, 0.6f, 0.45f };
// Non-zero on steps 2, 4 and so on to 12 only, the same steps that the second bank slaps.
const std::array<float, 12> kSlapA { 0, 0.25f, 0, 0.45f, 0, 0.2f, 0, 0.55f, 0, 0.25f, 0, 0.4f };
} // namespace

TEST(FactoryPresetHandWritten, DimbigGrusan)
{
    const FactoryPreset& e = entry(0);
    EXPECT_STREQ(e.category, "MINIMAL");
    EXPECT_EQ(e.name, "Dimbig grusan");
    EXPECT_EQ(e.mode, 1);
    EXPECT_EQ(e.resetStep, 9);
    EXPECT_EQ(e.speedIndex, 5);
    EXPECT_FLOAT_EQ(e.duty, 0.35f);
    EXPECT_FLOAT_EQ(e.portA, 0.0f);
    EXPECT_FLOAT_EQ(e.portB, 0.2f);
    EXPECT_EQ(e.gearB, 2);
    EXPECT_EQ(e.lengthB, 5);
    EXPECT_EQ(e.gearC, 0);
    EXPECT_EQ(e.lengthC, 12);
    // The outer parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ(e.stepA, (std::array<int, 12> { 0, 0, 7, 0, 0, 3, 0, 10, 0, 0, 5, 0 }));
    expectRow(e.stepB, kArch, "B arch");
    expectRow(e.stepC, kAccent4, "C accent4");
    expectRow(e.slap, kSlapA, "slapA");
    EXPECT_EQ(e.skipStep, 0);
}

// The row is one four-step figure, 0 12 7 12, played twice and then raised by 3 to 3 15 10 15.
// Clamping to 12, as the third bank does, would flatten its last group to 3 12 10 12.
TEST(FactoryPresetHandWritten, KraftverkKeepsOffsetsBeyondAnOctave)
{
    const FactoryPreset& e = entry(20);
    // Checked first, so that a reordered bank fails on the name and not on twelve puzzling
    // offsets.
    ASSERT_EQ(e.name, "Kraftverk");
    EXPECT_EQ(e.stepA, (std::array<int, 12> { 0, 12, 7, 12, 0, 12, 7, 12, 3, 15, 10, 15 }));
    EXPECT_EQ(e.stepA[9], 15);
    EXPECT_EQ(e.stepA[11], 15);
}

TEST(FactoryPresetHandWritten, ShapesWrittenAsRules)
{
    // B ramp: 0.15 rising by 0.07 ("Ett snäpp i taget").
    std::array<float, 12> ramp {};
    // Runs from 0.15 at m = 0 to 0.15 + 0.77 = 0.92 at m = 11, so the ramp reaches the last step
    // without leaving the knob range.
    for (int m = 0; m < 12; ++m) ramp[size_t(m)] = 0.15f + 0.07f * float(m);
    expectRow(entry(7).stepB, ramp, "B ramp");

    // "Klick och tystnad": 1 0.2 0.7 0.2 0.5 then 0.2 seven times.
    std::array<float, 12> klick { 1.0f, 0.2f, 0.7f, 0.2f, 0.5f };
    // The initializer sets five values and leaves the rest at 0, so steps 6 to 12 have to be
    // filled here.
    std::fill(klick.begin() + 5, klick.end(), 0.2f);
    expectRow(entry(3).stepC, klick, "Klick C");

    // "Breakdance": 1, then 0.3 0.3 0.9 three times, ending 0.3 0.3.
    std::array<float, 12> brk { 1.0f };
    // Writes indices 1 to 9: k = 0 gives 1, 2 and 3, and k = 2 gives 7, 8 and 9. The accents
    // therefore land on steps 1, 4, 7 and 10, and indices 10 and 11 are left for the line after
    // the loop.
    for (int k = 0; k < 3; ++k) {
        brk[size_t(1 + 3 * k)] = 0.3f;
        brk[size_t(2 + 3 * k)] = 0.3f;
        brk[size_t(3 + 3 * k)] = 0.9f;
    }
    brk[10] = brk[11] = 0.3f;
    expectRow(entry(19).stepC, brk, "Breakdance C");

    // C accent3 repeats with period 3 ("Perlon-häng").
    for (int m = 0; m < 12; ++m)
        EXPECT_NEAR(entry(1).stepC[size_t(m)], (std::array<float, 3> { 1.0f, 0.4f, 0.55f })[size_t(m % 3)], kTol) << m;
}

TEST(FactoryPresetHandWritten, SharedFields)
{
    const char* categories[4] = { "MINIMAL", "TECHNO", "ELECTRO", "LT-70" };
    for (int i = 0; i < 32; ++i) {
        const FactoryPreset& e = entry(i);
        SCOPED_TRACE(e.name);
        // Eight entries share a heading, so entry 19 gives 19 / 8 = 2, "ELECTRO".
        EXPECT_STREQ(e.category, categories[i / 8]);
        EXPECT_EQ(e.stepMask, 0x0FFF);
        for (float t : e.time) EXPECT_EQ(t, 0.5f);
        EXPECT_EQ(e.creep, 0.0f);
        EXPECT_EQ(e.coldStart, 0.0f);
        EXPECT_EQ(e.clockTarget, 0);
        EXPECT_EQ(e.skipStep, e.name == "Glapp i snurken" ? 4 : 0);
    }
    // The loop finds the one entry with a STEP IN cable by its name; this pins that name to entry
    // 2, so a renamed or moved preset shows up here.
    EXPECT_EQ(entry(2).name, "Glapp i snurken");
}

// ---- second bank: style x variant ---------------------------------------------------

TEST(FactoryPresetStyleVariant, VariantFifteenIsOneShot)
{
    for (int s = 0; s < 16; ++s) {
        // Variant 15 turns looping mode 1 into one-shot 2, and the chained mode 4 into one-shot 5.
        // A style that changes its looping mode needs both numbers changed here.
        const int oneShot = s == 10 ? 5 : 2;       // "SERIAL 24" runs as one 24-step chain
        const int looping = s == 10 ? 4 : 1;
        EXPECT_EQ(entry(styleVariant(s, 15)).mode, oneShot) << s;
        for (int v = 0; v < 15; ++v) EXPECT_EQ(entry(styleVariant(s, v)).mode, looping) << s << "/" << v;
    }
}

TEST(FactoryPresetStyleVariant, VariantMasksSwitchOffTheListedSteps)
{
    // Indexed by variant; the numbers are steps counted from 1. An empty list leaves all twelve
    // on.
    const std::vector<std::vector<int>> off = {
        {}, { 2, 5, 8, 11 }, {}, { 2, 4, 6, 8, 10, 12 }, { 5, 10 }, { 3, 4, 6, 7, 10, 11 }, { 4, 7, 10 }, { 3, 6, 8 },
        { 5 }, { 3, 6, 8, 11 }, {}, { 3, 5, 6, 8, 10, 11 }, { 2, 8 }, { 3, 6, 9 }, {}, { 4, 7 },
    };
    for (int v = 0; v < 16; ++v) {
        unsigned mask = 0x0FFF;
        // Step 1 is bit 0, hence step - 1. Variant 1 clears bits 1, 4, 7 and 10, which is 0x492,
        // and 0x0FFF without those is 0x0B6D, the mask that the style-name test uses for
        // Eftertryck.
        for (int step : off[size_t(v)]) mask &= ~(1u << (step - 1));
        // The mask depends on the variant alone, so the sixteen styles must agree.
        for (int s = 0; s < 16; ++s) EXPECT_EQ(entry(styleVariant(s, v)).stepMask, mask) << s << "/" << v;
    }
}

TEST(FactoryPresetStyleVariant, ScalarFields)
{
    struct Case {
        int s, v;
        int reset, skip, clockTarget;
        float duty, portB, creep, coldStart;
    };
    // The numbers fit these rules. Reset is the length + 1, or 0 at length 12, where there is no
    // step 13. Duty is the style's value plus ((v + 2) mod 5 - 2) * 0.04, clamped afterwards:
    // style 12, variant 1 gives 0.95 + 0.04 = 0.99, so 0.97; style 13, variant 3 gives 0.16 - 0.08
    // = 0.08. portB is (v mod 6) * 0.07 unless the style fixes it, so variant 8 gives 0.14.
    const Case cases[] = {
        // Spiral (length 11): reset 12; duty 0.46 + (2 - 2) * 0.04.
        { 0, 0,   12, 0, 0,   0.46f, 0.0f, 0.0f, 0.0f },
        // Omväg gives a STEP IN cable at length - 1.
        { 0, 8,   12, 10, 0,  0.38f, 0.14f, 0.0f, 0.0f },
        // Lacknafta: portB fixed at 0.04; Femslag: duty 0.7 + (6 mod 5 - 2) * 0.04.
        { 1, 4,   9, 0, 0,    0.66f, 0.04f, 0.0f, 0.0f },
        { 1, 5,   9, 0, 0,    0.70f, 0.04f, 0.0f, 0.0f },
        // Detroit (length 12): no reset cable; Skugga portB 5 * 0.07.
        { 6, 5,   0, 0, 0,    0.41f, 0.35f, 0.0f, 0.0f },
        { 6, 6,   0, 0, 0,    0.45f, 0.0f, 0.0f, 0.0f },
        // Sporer creeps; Bakelit starts cold; Rost does both.
        { 8, 2,   12, 0, 0,   0.83f + 0.08f, 0.14f, 0.23f, 0.0f },
        { 9, 0,   0, 0, 0,    0.77f, 0.0f, 0.0f, 0.12f },
        { 0, 13,  12, 0, 0,   0.38f, 0.07f, 0.505f, 0.12f },
        // SERIAL 24 never gets the Omväg cable.
        { 10, 8,  0, 0, 0,    0.58f - 0.08f, 0.14f, 0.0f, 0.0f },
        // CLOCK CV: clock target cycles 1, 2, 3.
        { 11, 0,  0, 0, 1,    0.48f, 0.0f, 0.0f, 0.0f },
        { 11, 1,  0, 0, 2,    0.52f, 0.07f, 0.0f, 0.0f },
        { 11, 2,  0, 0, 3,    0.56f, 0.14f, 0.0f, 0.0f },
        { 11, 3,  0, 0, 1,    0.40f, 0.21f, 0.0f, 0.0f },
        // Djuphamn (0.95) clamps at 0.97; Kuggkrans (0.16) reaches the floor 0.08.
        { 12, 1,  10, 0, 0,   0.97f, 0.07f, 0.0f, 0.0f },
        { 12, 2,  10, 0, 0,   0.97f, 0.14f, 0.0f, 0.0f },
        { 13, 3,  7, 0, 0,    0.08f, 0.21f, 0.0f, 0.0f },
        { 13, 8,  7, 5, 0,    0.08f, 0.14f, 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        const FactoryPreset& e = entry(styleVariant(c.s, c.v));
        SCOPED_TRACE(factoryProgramName(styleVariant(c.s, c.v)));
        EXPECT_EQ(e.resetStep, c.reset);
        EXPECT_EQ(e.skipStep, c.skip);
        EXPECT_EQ(e.clockTarget, c.clockTarget);
        // The expected duty is partly a sum itself, and the preset's value comes from arithmetic
        // and a clamp, so exact equality would depend on rounding.
        EXPECT_NEAR(e.duty, c.duty, kTol);
        EXPECT_NEAR(e.portB, c.portB, kTol);
        EXPECT_NEAR(e.creep, c.creep, kTol);
        EXPECT_NEAR(e.coldStart, c.coldStart, kTol);
    }
}

TEST(FactoryPresetStyleVariant, StyleColumnsCarriedOver)
{
    // Kuggkrans / Hjulspår: speed 7, gears 8 and 8, portA 0; lengths 7 and 11 from the variant.
    const FactoryPreset& e = entry(styleVariant(13, 7));
    EXPECT_EQ(e.speedIndex, 7);
    EXPECT_EQ(e.gearB, 8);
    EXPECT_EQ(e.gearC, 8);
    EXPECT_EQ(e.lengthB, 7);
    EXPECT_EQ(e.lengthC, 11);
    EXPECT_FLOAT_EQ(e.portA, 0.0f);
    // Djuphamn / Original: speed 2, portA 0.48.
    EXPECT_EQ(entry(styleVariant(12, 0)).speedIndex, 2);
    EXPECT_FLOAT_EQ(entry(styleVariant(12, 0)).portA, 0.48f);
}

// Step m reads the pattern at (rotation + m * stride) mod 12. A negative stride needs a wrap that
// ends in 0 to 11, because % keeps the sign in C++: Skugga at m = 6 has 5 - 6 = -1 and must read
// index 11.
TEST(FactoryPresetStyleVariant, RowAPicksPatternByRotationAndStride)
{
    struct Case {
        int s, v;
        std::array<int, 12> a;
    };
    // The two Differential rows check each other. Eftertryck shows the pattern shifted by one, so
    // its m = 1 reveals pattern[2] = 3; Femslag at m = 2 reads (4 + 2 * 5) mod 12 = 2 and must
    // give the same 3.
    const Case cases[] = {
        // Spiral / Original: the pattern itself.
        { 0, 0, { 0, 0, 7, 0, 3, 0, 7, 10, 0, 7, 3, 0 } },
        // Spiral / Backgång (rotation 11, stride -1): the pattern backwards.
        { 0, 2, { 0, 3, 7, 0, 10, 7, 0, 3, 0, 7, 0, 0 } },
        // Spiral / Skugga (rotation 5, stride -1): index 5 - m wraps below zero.
        { 0, 5, { 0, 3, 0, 7, 0, 0, 0, 3, 7, 0, 10, 7 } },
        // Differential / Femslag (rotation 4, stride 5): step 1 keeps pattern[0]
        // because 4 is a multiple of 4; pattern[4] would be 10.
        { 4, 4, { 0, 5, 3, 0, 0, 5, 10, 7, 7, 2, 3, 2 } },
        // Differential / Eftertryck (rotation 1): step 1 takes pattern[1].
        { 4, 1, { 2, 3, 7, 10, 5, 3, 0, 7, 5, 10, 2, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry(styleVariant(c.s, c.v)).stepA, c.a) << factoryProgramName(styleVariant(c.s, c.v));
}

TEST(FactoryPresetStyleVariant, RowsBAndCByStyle)
{
    struct Case {
        int s, v, m;
        float b, c;
    };
    // F is a fraction in twelfths that moves on with m, and G is its triangle, 1 - |2F - 1|: F =
    // 0.25 gives 0.5, F = 0.5 gives 1 and F = 11/12 gives 1/6. Off the accent C is 0.32 + 0.4 * F,
    // so F = 0.25 makes 0.42. In SERIAL 24, B maps offsets from -12 to 12 onto 0 to 1, with offset
    // 0 at 0.5.
    const Case cases[] = {
        // Plain styles: B = G * 0.74 + 0.14, C accents every cycle steps.
        { 0, 0, 0,   0.14f, 1.0f },               // F = 0, G = 0
        { 0, 0, 3,   0.51f, 0.42f },              // F = 0.25, G = 0.5
        { 0, 0, 6,   0.88f, 0.52f },              // F = 0.5, G = 1
        { 0, 0, 4,   0.14f + 0.74f * 2.0f / 3.0f, 1.0f },
        // ACID: B 0.96 on the accent, else F * 0.46 + 0.18.
        { 1, 0, 0,   0.96f, 1.0f },
        { 1, 0, 1,   0.256667f, 0.386667f },      // F = 2/12
        // INDUSTRIAL: B alternates 0.83 and 0.11.
        { 2, 1, 0,   0.83f, 1.0f },
        { 2, 1, 1,   0.11f, 0.32f + 0.4f * 5.0f / 12.0f },   // w = 2, F = (2 + 1 + 2) / 12, cycle 3
        // SERIAL 24: B follows the pattern five ahead, an octave down every third step.
        { 10, 0, 0,  0.208333f, 1.0f },           // (5 - 12) / 24 + 0.5
        { 10, 0, 1,  0.791667f, 0.32f + 0.4f * 11.0f / 12.0f },  // 7 / 24 + 0.5
        { 10, 0, 2,  1.0f, 0.32f },               // 12 / 24 + 0.5; F = 0
        // CLOCK CV: C = G * 0.6 + 0.36.
        { 11, 0, 0,  0.14f + 0.74f / 6.0f, 0.46f },   // F = 11/12, G = 1/6
        { 11, 0, 1,  0.14f, 0.36f },              // F = 0
        { 11, 0, 7,  0.88f, 0.96f },              // F = 0.5
    };
    for (const Case& c : cases) {
        const FactoryPreset& e = entry(styleVariant(c.s, c.v));
        EXPECT_NEAR(e.stepB[size_t(c.m)], c.b, kTol) << factoryProgramName(styleVariant(c.s, c.v)) << " m " << c.m;
        EXPECT_NEAR(e.stepC[size_t(c.m)], c.c, kTol) << factoryProgramName(styleVariant(c.s, c.v)) << " m " << c.m;
    }
}

TEST(FactoryPresetStyleVariant, SlapOnOddStepsAndTimeDeviation)
{
    struct Case {
        int v;
        float slap, onBeat, offBeat;
    };
    // A longer beat step is paid for by the two after it: with 0.75 on the beat and 0.375 off it,
    // 4 * 0.75 + 8 * 0.375 = 6, so the twelve times still average 0.5. Changing one column without
    // the other breaks that balance.
    const Case cases[] = {
        { 0,  0.0f,  0.5f,  0.5f },
        { 1,  0.22f, 0.5f,  0.5f },
        { 7,  0.0f,  0.75f, 0.375f },
        { 12, 0.48f, 0.62f, 0.44f },
    };
    for (const Case& c : cases)
        for (int s : { 0, 10 }) {
            const FactoryPreset& e = entry(styleVariant(s, c.v));
            for (int m = 0; m < 12; ++m) {
                // m counts from 0, so odd m means steps 2, 4 and so on to 12.
                EXPECT_NEAR(e.slap[size_t(m)], m % 2 ? c.slap : 0.0f, kTol) << s << "/" << c.v << " m " << m;
                // The beat falls on every third step here, m = 0, 3, 6 and 9, unlike row A of the
                // style-name bank, which counts in fours.
                EXPECT_NEAR(e.time[size_t(m)], m % 3 == 0 ? c.onBeat : c.offBeat, kTol) << s << "/" << c.v << " m " << m;
            }
        }
}

// ---- third bank: style names --------------------------------------------------------

TEST(FactoryPresetStyleName, Entry1023StartsFromEntry143)
{
    // Entry 1023 is style name 22, slot 31. Taken mod 16 these are style 6 and variant 15, and 32
    // + 16 * 6 + 15 = 143.
    const FactoryPreset& e = entry(1023);
    const FactoryPreset& src = entry(143);
    ASSERT_EQ(src.name, "Nattlinje / Sista turen");
    EXPECT_STREQ(e.category, "Orbit");
    // These fields are carried over and not computed again, so they are compared exactly, without
    // a tolerance.
    EXPECT_EQ(e.portA, src.portA);
    EXPECT_EQ(e.portB, src.portB);
    EXPECT_EQ(e.gearB, src.gearB);
    EXPECT_EQ(e.gearC, src.gearC);
    EXPECT_EQ(e.lengthB, src.lengthB);
    EXPECT_EQ(e.lengthC, src.lengthC);
    EXPECT_EQ(e.slap, src.slap);
    EXPECT_EQ(e.time, src.time);
    EXPECT_EQ(e.creep, src.creep);
    EXPECT_EQ(e.coldStart, src.coldStart);
    EXPECT_EQ(e.clockTarget, src.clockTarget);
    EXPECT_EQ(e.stepMask, src.stepMask | 0x003);
    // The source is a one-shot; the copy loops again.
    EXPECT_EQ(src.mode, 2);
    EXPECT_EQ(e.mode, 1);
}

TEST(FactoryPresetStyleName, RowAFromTheShiftedStyleRow)
{
    struct Case {
        int n, a;
        std::array<int, 12> a12;
    };
    // Trace of Orbit, slot 31: m = 1 reads index 32 mod 12 = 8, value 0, and adds (53 mod 9) - 4 =
    // 4, giving 4. m = 2 reads index 9, value 5, and adds (75 mod 9) - 4 = -1, giving 4 again. m =
    // 4 is on the beat and takes index 11, value 7, as it is.
    const Case cases[] = {
        // Orbit, slot 31: pattern of "Skev axel" (row (1 + 22) mod 16 = 7) read from
        // (m + 31) mod 12, with offsets ((31 + 22 m) mod 9) - 4 off the beat; step 7
        // (-12 - 3) clamps to -12.
        { 22, 31, { -5, 4, 4, 5, 7, 2, -12, 8, 0, 10, 11, 2 } },
        // Berlin School, slot 0: Spiral's pattern, off the beat (0 mod 9) - 4 = -4.
        { 0, 0, { 0, -4, 3, -4, 3, -4, 3, 6, 0, 3, -1, -4 } },
    };
    for (const Case& c : cases) EXPECT_EQ(entry(styleName(c.n, c.a)).stepA, c.a12) << c.n << "/" << c.a;

    // On the beat the row is the style pattern untouched (no offset).
    const std::array<int, 12> skevAxel { 0, -12, 7, 0, 10, 7, 3, -5, 0, 5, 2, 7 };
    // Visits m = 0, 4 and 8, which read indices 7, 11 and 3 and so expect -5, 7 and 0.
    for (int m = 0; m < 12; m += 4) EXPECT_EQ(entry(1023).stepA[size_t(m)], skevAxel[size_t((m + 31) % 12)]) << m;
}

TEST(FactoryPresetStyleName, SubBassTransposesDownAFifth)
{
    // Sub Bass, slot 0: Bottenplatta (row 21 mod 16 = 5) minus 7, clamped.
    const FactoryPreset& e = entry(styleName(21, 0));
    // The clamp has to come after the transposition; the other way round this step would be -19,
    // below the octave that the bank allows.
    EXPECT_EQ(e.stepA[0], -12);     // -12 - 7 clamps
    EXPECT_EQ(e.stepA[8], -9);      // -2 - 7
    // The only off-beat step in this test, so the slot's offset of 3 - 4 = -1 comes on top of the
    // fifth.
    EXPECT_EQ(e.stepA[1], -8);      // 0 - 7 + (21 mod 9) - 4
    EXPECT_EQ(e.stepA[4], -12);
}

TEST(FactoryPresetStyleName, OverriddenFields)
{
    struct Case {
        int n, a;
        int speed;
        float duty;
        uint16_t mask;
    };
    // Duty ignores the source and the style name and follows the slot, 0.18 + 0.02 * a: slot 12
    // gives 0.42 and slot 31 gives 0.80. The masks are the source variant's with steps 1 and 2
    // forced on, so 0x0B6D becomes 0x0B6F, while 0x0FB7 has both already.
    const Case cases[] = {
        { 0, 0,   4, 0.18f, 0x0FFF },
        { 0, 1,   5, 0.20f, 0x0B6D | 0x003 },   // Eftertryck: step 2 switched back on
        { 0, 3,   5, 0.24f, 0x0555 | 0x003 },   // Eko
        { 9, 12,  2, 0.42f, 0x0F7D | 0x003 },   // Dark Ambient runs slow
        { 14, 31, 6, 0.80f, 0x0FB7 },           // Clock Lab runs fast
        { 5, 16,  4, 0.50f, 0x0FFF },
    };
    for (const Case& c : cases) {
        const FactoryPreset& e = entry(styleName(c.n, c.a));
        SCOPED_TRACE(factoryProgramName(styleName(c.n, c.a)));
        EXPECT_EQ(e.speedIndex, c.speed);
        EXPECT_NEAR(e.duty, c.duty, kTol);
        EXPECT_EQ(e.stepMask, c.mask);
    }
    // Cables and one-shot modes of the sources are dropped.
    for (int n = 0; n < 23; ++n)
        for (int a = 0; a < 32; ++a) {
            const FactoryPreset& e = entry(styleName(n, a));
            // Holds for names built on SERIAL 24 as well, whose own modes are 4 and 5.
            EXPECT_EQ(e.mode, 1);
            EXPECT_EQ(e.resetStep, 0);
            EXPECT_EQ(e.skipStep, 0);
        }
    // Shows that the zeros above mean something: this source does have both cables, so its copies
    // must have dropped them.
    ASSERT_EQ(entry(styleVariant(0, 8)).skipStep, 10);
    ASSERT_EQ(entry(styleVariant(0, 8)).resetStep, 12);
}

TEST(FactoryPresetStyleName, RowsBAndC)
{
    struct Case {
        int n, a, m;
        float b, c;
    };
    // Off the beat C is 0.35 + 0.02 * ((a + n + 7 * m) mod 30), at most 0.93, so the 1.0 at m = 0,
    // 4 and 8 stays the strongest. B swings between 0.05 and 0.95 and needs no clamp.
    const Case cases[] = {
        // B = sin((m + a) * 0.37 * ((n mod 4) + 1)) * 0.45 + 0.5, in radians.
        { 1, 0, 2,    0.948146f, 0.35f + 0.02f * 15.0f },  // sin(1.48); C (0 + 1 + 14) mod 30
        { 1, 0, 4,    0.581268f, 1.0f },                   // sin(2.96)
        { 0, 5, 0,    0.932574f, 1.0f },                   // sin(1.85)
        { 3, 31, 11,  0.219903f, 0.35f + 0.02f * 21.0f },  // sin(62.16); (31 + 3 + 77) mod 30 = 21
        { 1, 0, 5,    0.261574f, 0.47f },                  // sin(3.7); C (1 + 35) mod 30 = 6
    };
    for (const Case& c : cases) {
        const FactoryPreset& e = entry(styleName(c.n, c.a));
        // Wider than kTol because the sine's argument reaches 62.16, where neighbouring floats are
        // already about 4e-6 apart and the rounding of the products comes on top.
        EXPECT_NEAR(e.stepB[size_t(c.m)], c.b, 2e-4f) << c.n << "/" << c.a << " m " << c.m;
        EXPECT_NEAR(e.stepC[size_t(c.m)], c.c, kTol) << c.n << "/" << c.a << " m " << c.m;
    }
}

// ---- deep values ------------------------------------------------------------------------

TEST(FactoryPresetDeep, FirstTwoBanksAndOutOfRangeUseTheDefaults)
{
    const DeepValues defaults = defaultDeepValues();
    // Takes both ends of the first two banks and numbers on either side of the library, which must
    // yield the defaults and not be used as an index.
    for (int index : { -1, 0, 31, 32, 143, 287, 1024, 4096 })
        EXPECT_EQ(deepValuesForPreset(index), defaults) << index;
    // 288 is the first entry with rules of its own; without this line a function that returned the
    // defaults for any index would pass.
    EXPECT_NE(deepValuesForPreset(288), defaults);
}

TEST(FactoryPresetDeep, ThirdBankRules)
{
    struct Case {
        int index;
        std::vector<std::pair<int, int>> rows;     // rows that differ from the defaults
    };
    // Only module 0 is named, as the rules touch no other module; the rest are expected to keep
    // their defaults.
    const int in1 = deep::moduleRow(0, deep::in1), module = deep::moduleRow(0, deep::module);
    const int out = deep::moduleRow(0, deep::out), depth = deep::moduleRow(0, deep::depth);
    // With b as the slot, these rows fit simple rules: seed is the program number, lfo1Steps b +
    // 5, chance + 9 holds b + 65, depth b + 10, tonic b mod 12, swing 8 * (b mod 4), module n mod
    // 15. For 1023 (n = 22, b = 31) that makes 36, 96, 41, 7, 24 and 7 after the seed. A row whose
    // rule lands on the default is not listed, such as swing for slot 20.
    const Case cases[] = {
        // Berlin School slot 0: b = 0.
        { 288, { { deep::seed, 288 }, { deep::scale, 1 }, { deep::lfo1Steps, 5 }, { deep::chance + 9, 65 },
                 { in1, 5 }, { out, 2 }, { depth, 10 } } },
        // Industrial slot 9 (n = 6): Contact = b; Direction 1; Swing 8.
        { 489, { { deep::direction, 1 }, { deep::swing, 8 }, { deep::seed, 489 }, { deep::scale, 6 },
                 { deep::tonic, 9 }, { deep::lfo1Steps, 14 }, { deep::ratchet + 3, 2 }, { deep::ratchet + 7, 3 },
                 { deep::chance + 9, 74 }, { deep::contact, 9 }, { module, 6 }, { out, 2 }, { depth, 19 },
                 { in1, 5 } } },
        // Modular slot 5 (n = 8): Mutation = b + 12.
        { 549, { { deep::swing, 8 }, { deep::seed, 549 }, { deep::scale, 7 }, { deep::tonic, 5 },
                 { deep::lfo1Steps, 10 }, { deep::ratchet + 3, 2 }, { deep::ratchet + 7, 2 }, { deep::everyN + 5, 3 },
                 { deep::chance + 9, 70 }, { deep::mutation, 17 }, { in1, 7 }, { module, 8 }, { out, 2 }, { depth, 15 } } },
        // Clock Lab slot 20 (n = 14): Flywheel = b + 40, module output to Clock (5).
        { 756, { { deep::direction, 2 }, { deep::seed, 756 }, { deep::scale, 8 }, { deep::tonic, 8 },
                 { deep::lfo1Steps, 25 }, { deep::ratchet + 7, 6 }, { deep::everyN + 5, 3 }, { deep::chance + 9, 85 },
                 { deep::flywheel, 60 }, { in1, 7 }, { module, 14 }, { out, 5 }, { depth, 30 } } },
        // Self Playing slot 1 (n = 17): Mutation; module 17 mod 15 = 2.
        { 833, { { deep::swing, 8 }, { deep::seed, 833 }, { deep::scale, 7 }, { deep::tonic, 1 }, { deep::lfo1Steps, 6 },
                 { deep::ratchet + 3, 2 }, { deep::everyN + 5, 2 }, { deep::chance + 9, 66 }, { deep::mutation, 13 },
                 { in1, 6 }, { module, 2 }, { out, 2 }, { depth, 11 } } },
        // Rust slot 2 (n = 18): Contact.
        { 866, { { deep::swing, 16 }, { deep::seed, 866 }, { deep::scale, 4 }, { deep::tonic, 2 }, { deep::lfo1Steps, 7 },
                 { deep::ratchet + 3, 3 }, { deep::everyN + 5, 3 }, { deep::chance + 9, 67 }, { deep::contact, 2 },
                 { in1, 7 }, { module, 3 }, { out, 2 }, { depth, 12 } } },
        // Orbit slot 31 (n = 22): Direction (31 div 8) mod 3 = 0 again; Flywheel.
        { 1023, { { deep::swing, 24 }, { deep::seed, 1023 }, { deep::scale, 9 }, { deep::tonic, 7 },
                  { deep::lfo1Steps, 36 }, { deep::ratchet + 3, 4 }, { deep::ratchet + 7, 8 }, { deep::everyN + 5, 2 },
                  { deep::chance + 9, 96 }, { deep::flywheel, 71 }, { in1, 6 }, { module, 7 }, { out, 2 }, { depth, 41 } } },
    };
    for (const Case& c : cases) {
        // Starting from the defaults lets a case list just its changes, while the loop below still
        // compares all rows, so a rule that writes a row it should leave alone fails too.
        DeepValues expected = defaultDeepValues();
        for (const auto& [row, value] : c.rows) expected[size_t(row)] = value;
        const DeepValues actual = deepValuesForPreset(c.index);
        for (int r = 0; r < kDeepRows; ++r)
            EXPECT_EQ(actual[size_t(r)], expected[size_t(r)]) << "entry " << c.index << " row " << r;
    }
}
