// The SLUMP patterns with a fixed generator state: the draws in their order,
// values within what each row allows, locked steps, and the processor's
// writes as host gestures.

#include "EditorFixture.h"

#include "processor/RandomPattern.h"
#include "processor/ParameterCatalogue.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using snurk::RandomContext;
using snurk::randomPattern;
using snurk::test::GestureLog;
using snurk::test::HostFixture;

// The writes of a pattern name their parameter by its index in this list; the tests turn that into
// the id.
const auto& catalogue() { return snurk::parameterCatalogue(); }

// the pattern as parameter id -> value
std::map<std::string, float> patternOf(uint32_t seed, int row, const RandomContext& context = {})
{
    std::map<std::string, float> values;
    for (const auto& w : randomPattern(seed, row, context)) {
        // Looked up before the value is stored: the assignment below would quietly replace an
        // earlier write, and a duplicate would go unseen.
        EXPECT_EQ(values.count(catalogue()[size_t(w.index)].id), 0u) << "one write per parameter";
        values[catalogue()[size_t(w.index)].id] = w.value;
    }
    return values;
}

std::string id(const char* prefix, int step) { return prefix + std::to_string(step); }

TEST(RandomPattern, TheDrawsComeInTheirOrder)
{
    // worked through by hand from the seed: per step A, B, C, SLÄP, TID
    RandomContext context;
    // Without it ALLT leaves the TID row out, and p.at would throw for "tid1".
    context.tidPa = true;
    const auto p = patternOf(12345, snurk::randomAll, context);
    const struct {
        int step;
        // For instance a1 is the offset -2 with "range5" off: 0.5 - 2 / 24 = 0.416667. A change in
        // the number or order of draws shifts the values after it, so these rows hold the order in
        // place.
        float a, b, c, slap, tid;
    } expected[] = {
        { 1, 0.416667f, 0.26107f, 1.0f, 0.0f, 0.78404f },
        { 2, 0.5f, 0.63222f, 0.5168f, 0.0f, 0.5f },
        { 3, 0.5f, 0.207901f, 0.263772f, 0.0f, 0.5f },
        { 4, 0.5f, 0.1f, 0.253294f, 0.0f, 0.819924f },
    };
    for (const auto& e : expected) {
        // The table is rounded to about six digits, hence a tolerance and not equality.
        EXPECT_NEAR(p.at(id("a", e.step)), e.a, 1e-5) << e.step;
        EXPECT_NEAR(p.at(id("b", e.step)), e.b, 1e-5) << e.step;
        EXPECT_NEAR(p.at(id("c", e.step)), e.c, 1e-5) << e.step;
        EXPECT_NEAR(p.at(id("slap", e.step)), e.slap, 1e-5) << e.step;
        EXPECT_NEAR(p.at(id("tid", e.step)), e.tid, 1e-5) << e.step;
    }

    // 0 would never leave 0: it is replaced
    EXPECT_EQ(snurk::randomSeed(0), 0x9e3779b9u);
    // Only 0 is replaced. A negative number keeps its bits: -7 becomes 4294967289.
    EXPECT_EQ(snurk::randomSeed(-7), uint32_t(-7));
}

// The allowed values lie at least 2 / 120, about 0.017, apart, so the tolerance takes up rounding
// without letting a wrong offset pass.
bool isOneOf(float v, const std::set<float>& allowed)
{
    for (const float a : allowed)
        if (std::abs(v - a) < 1e-6f)
            return true;
    return false;
}

TEST(RandomPattern, EveryValueIsOneTheRowAllows)
{
    const int offsets[] = { -12, -5, -2, 0, 3, 5, 7, 10, 12, 15 };
    for (const bool range5 : { false, true }) {
        // the knob's centre and an offset of the scale (the write keeps it on the knob)
        std::set<float> rowA;
        // Not limited here, as randomPattern gives the value before the write: 15 with "range5"
        // off is 0.5 + 15 / 24 = 1.125, above the knob's top.
        for (const int m : offsets)
            rowA.insert(0.5f + float(m) / (range5 ? 120.0f : 24.0f));
        std::set<float> seenA;
        RandomContext context;
        context.range5 = range5;
        context.tidPa = true;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            // The product wraps at 32 bits and spreads neighbouring seeds apart. The factor is
            // odd, so none of these seeds becomes 0.
            const auto p = patternOf(seed * 2654435761u, snurk::randomAll, context);
            for (int n = 1; n <= 12; ++n) {
                const float a = p.at(id("a", n)), b = p.at(id("b", n)), c = p.at(id("c", n));
                const float slap = p.at(id("slap", n)), tid = p.at(id("tid", n));
                EXPECT_TRUE(isOneOf(a, rowA)) << "seed " << seed << ", a" << n << " = " << a;
                seenA.insert(a);
                EXPECT_TRUE(b >= 0.1f && b <= 0.9f) << b;
                if (n % 4 == 1)
                    EXPECT_EQ(c, 1.0f) << "steps 1, 5 and 9 stay full";
                else
                    EXPECT_TRUE(c == 0.8f || (c >= 0.25f && c < 0.55f)) << c;
                if (n % 2 == 1)
                    EXPECT_EQ(slap, 0.0f) << "only steps 2, 4, ... 12 drag";
                else
                    EXPECT_TRUE(slap == 0.0f || (slap >= 0.15f && slap < 0.65f)) << slap;
                // Either the centre exactly or one of two bands beside it; the gaps between them,
                // such as 0.4 to 0.5, must stay empty.
                EXPECT_TRUE(tid == 0.5f || (tid >= 0.2f && tid < 0.4f) || (tid >= 0.65f && tid < 0.95f)) << tid;
            }
        }
        // Each value seen was checked against rowA above, so equal sizes mean that none of the ten
        // is missing. The set compares exactly, so an offset has to come out as the same float
        // each time.
        EXPECT_EQ(seenA.size(), rowA.size()) << "every offset turns up";
    }
}

TEST(RandomPattern, ALockedStepTakesNoDraws)
{
    // row A's draws do not depend on the step: with the first k steps locked,
    // step k + 1 gets what step 1 gets with nothing locked
    for (const uint32_t seed : { 7u, 99u, 123456789u }) {
        const auto open = patternOf(seed, snurk::randomA);
        // Stops at 11 locked steps, since with 12 there would be no step left to look at.
        for (int k = 1; k < 12; ++k) {
            RandomContext context;
            // The array counts from 0: locked[0] is step 1.
            for (int i = 0; i < k; ++i)
                context.locked[size_t(i)] = true;
            const auto p = patternOf(seed, snurk::randomA, context);
            EXPECT_EQ(p.size(), size_t(12 - k)) << "the locked steps are not written";
            // With k = 3, a4 must be the open pattern's a1. If locked steps used up draws, it
            // would get the open pattern's a4 instead. Several seeds and lengths keep a chance
            // match from hiding that.
            EXPECT_EQ(p.at(id("a", k + 1)), open.at("a1")) << "seed " << seed << ", " << k << " locked";
        }
    }
}

TEST(RandomPattern, TheProcessorWritesEachParameterOnceAndLeavesLocksAlone)
{
    // The row asked for, whether TID is on beforehand, and what may be written. ALLT writes the
    // TID row only if it was on, and does not write "tidPa" itself.
    struct Case {
        const char* what;
        int row;
        bool tidPa;
        std::set<std::string> prefixes;   // step parameters written
        std::set<std::string> switches;   // switched on afterwards
    } cases[] = {
        { "A", snurk::randomA, false, { "a" }, {} },
        { "B", snurk::randomB, false, { "b" }, {} },
        { "C", snurk::randomC, false, { "c" }, {} },
        { "SLÄP", snurk::randomSlap, false, { "slap" }, { "slapPa" } },
        { "TID", snurk::randomTid, false, { "tid" }, { "tidPa" } },
        { "ALLT, TID off", snurk::randomAll, false, { "a", "b", "c", "slap" }, { "slapPa" } },
        { "ALLT, TID on", snurk::randomAll, true, { "a", "b", "c", "slap", "tid" }, { "slapPa" } },
    };
    const std::set<int> locked = { 2, 7, 12 };
    for (const auto& c : cases) {
        HostFixture host;
        auto& processor = host.processor();
        host.set("tidPa", c.tidPa ? 1.0f : 0.0f);
        // The lock of step n is numbered 69 + n, so steps 2, 7 and 12 set 71, 76 and 81.
        for (const int n : locked)
            host.set(("sn2_" + std::to_string(69 + n)).c_str(), 1.0f);
        // Taken after the switches and locks are set, so that later differences come from
        // randomisePattern alone.
        std::map<std::string, float> before;
        for (int n = 1; n <= 12; ++n)
            for (const char* prefix : { "a", "b", "c", "slap", "tid" })
                before[id(prefix, n)] = host.get(id(prefix, n).c_str());
        const uint32_t counter = processor.shared().presetChangeCounter.load();

        // Made after the setup, whose own changes would otherwise be logged as gestures.
        GestureLog log(processor);
        processor.randomisePattern(c.row, 2024u);

        std::set<juce::String> expected;
        // Nine of the twelve steps are unlocked, so SLÄP expects 9 + 1 names with its switch, and
        // ALLT with TID on expects 5 * 9 + 1 = 46.
        for (int n = 1; n <= 12; ++n)
            for (const auto& prefix : c.prefixes)
                if (locked.count(n) == 0)
                    expected.insert(id(prefix.c_str(), n));
        for (const auto& s : c.switches) {
            expected.insert(s);
            EXPECT_EQ(host.get(s.c_str()), 1.0f) << c.what << ": " << s;
        }
        std::set<juce::String> written;
        for (const auto& [parameter, count] : log.gestures()) {
            EXPECT_EQ(count, 1) << c.what << ": " << parameter;
            written.insert(parameter);
        }
        EXPECT_EQ(written, expected) << c.what;
        // Compares the values too, as a parameter changed without a gesture would not appear in
        // the log.
        for (const auto& [parameter, value] : before)
            if (expected.count(parameter) == 0)
                EXPECT_EQ(host.get(parameter.c_str()), value) << c.what << ": " << parameter << " stays";
        EXPECT_EQ(processor.shared().presetChangeCounter.load(), counter + 2) << "one bulk write";
    }
}

TEST(RandomPattern, RowAOnTheKnobsWithinTheirRange)
{
    // "range5" on: every A knob at 0.5 + m / 120; off: 0.5 + m / 24 limited to
    // the knob, so 15 semitones is its top (as 12 is) and -12 its bottom
    const int offsets[] = { -12, -5, -2, 0, 3, 5, 7, 10, 12, 15 };
    for (const bool range5 : { true, false }) {
        HostFixture host;
        host.set("range5", range5 ? 1.0f : 0.0f);
        std::set<float> seen;
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            host.processor().randomisePattern(snurk::randomA, seed * 40503u);
            for (int n = 1; n <= 12; ++n) {
                const float a = host.get(id("a", n).c_str());
                bool fits = false;
                // The clamp belongs here and not in the test of randomPattern, because these
                // values are read back from the parameters after the write.
                for (const int m : offsets)
                    fits = fits || std::abs(a - std::clamp(0.5f + float(m) / (range5 ? 120.0f : 24.0f), 0.0f, 1.0f)) < 1e-6f;
                EXPECT_TRUE(fits) << (range5 ? "5 V" : "1 V") << ": a" << n << " = " << a;
                seen.insert(a);
            }
        }
        // With "range5" on, the offsets reach from 0.5 - 12 / 120 = 0.4 to 0.5 + 15 / 120 = 0.625,
        // so neither end is met. With it off, both ends have to turn up.
        EXPECT_EQ(seen.count(1.0f), range5 ? 0u : 1u) << "the knob's top";
        EXPECT_EQ(seen.count(0.0f), range5 ? 0u : 1u) << "its bottom";
    }
}

} // namespace
