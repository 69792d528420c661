// Reading the song-section record: freshness, validity, the section rules,
// the level glide and records rewritten while being read.

#include "engine/DeepTable.h"
#include "presets/NavLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace snurk;

namespace {

// A fixed present time in milliseconds, handed to the publisher and the reader alike, so that ages
// are exact and the results do not depend on the real clock.
constexpr int64_t kNow = 1'800'000'000'000;

// A song-section record as raw bytes, initialised but not yet published. publish stamps it with
// kNow minus the age, so a negative age puts it in the future.
struct Record {
    alignas(8) uint8_t bytes[kNavRecordSize];
    Record() { initialNavRecord(bytes); }
    void publish(int section, float level, int64_t age = 0, float second = 0.0f)
    {
        publishNavRecord(bytes, section, level, kNow - age, second);
    }
};

// Reads the record with NAV on, as one audio block of 10 ms would. The state is kept by the
// caller, so repeated calls with the same one act as successive blocks.
NavBlock block(NavState& s, const Record& r, const DeepValues& d, double seconds = 0.01)
{
    return navForBlock(s, true, r.bytes, kNow, seconds, d);
}

} // namespace

TEST(Nav, AFreshRecordIsNotUsable)
{
    Record r;
    uint32_t magic;
    int32_t version;
    // The fields are copied out with memcpy, because reading them through a cast pointer would
    // break the language's aliasing rules.
    std::memcpy(&magic, r.bytes, 4);
    std::memcpy(&version, r.bytes + 4, 4);
    EXPECT_EQ(magic, 0x4E415631u);
    EXPECT_EQ(version, 1);
    for (int i = 8; i < kNavRecordSize; ++i) EXPECT_EQ(r.bytes[i], 0) << i;
    NavState s;
    const NavBlock b = block(s, r, defaultDeepValues());
    EXPECT_FALSE(s.active);
    EXPECT_FALSE(b.mute);
    EXPECT_EQ(b.levelFactor, 1.0f);
}

TEST(Nav, SectionsAndTheirVariations)
{
    struct Case { int section; int variation; bool mute; int engineVariation; };
    // Variation 0 leaves the choice to the section: INTRO and BREAK are quiet, the others listed
    // with it play. The variation is handed on in each case, even when the section is muted.
    const Case cases[] = {
        { navIntro, 0, true, 0 }, { navBuild, 0, false, 0 }, { navDrop, 0, false, 0 },
        { navBreak, 0, true, 0 },                        // BREAK with Classic: quiet
        { navBreak, 1, false, 1 },                       // ... with Play: plays
        { navDrop, 6, true, 6 },                         // DROP with Mute: quiet
        { navLift, 2, false, 2 }, { navOutro, 0, false, 0 }, { navIntro, 5, false, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "section " << c.section << " variation " << c.variation);
        Record r;
        r.publish(c.section, 0.5f);
        DeepValues d = defaultDeepValues();
        // There is one setting per section and sections count from 1, so section 3 reads the entry
        // at navSection + 2.
        d[size_t(deep::navSection + c.section - 1)] = c.variation;
        // A new state for each case, so that an earlier section cannot carry over.
        NavState s;
        const NavBlock b = block(s, r, d);
        EXPECT_TRUE(s.active);
        EXPECT_EQ(s.section, c.section);
        EXPECT_EQ(b.mute, c.mute);
        EXPECT_EQ(b.variation, c.engineVariation);
    }
}

TEST(Nav, RecordsThatDoNotCount)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* what; int section; float level; int64_t age; float second; int32_t v40; int32_t v104; };
    // Each row breaks one rule and keeps the others, so a failing trace points to the rule
    // concerned.
    const Case cases[] = {
        { "501 ms old", 3, 0.5f, 501, 0.0f, 1, 1 },
        { "from the future", 3, 0.5f, -1, 0.0f, 1, 1 },
        { "section 0", 0, 0.5f, 0, 0.0f, 1, 1 },
        { "section 7", 7, 0.5f, 0, 0.0f, 1, 1 },
        { "NaN level", 3, nan, 0, 0.0f, 1, 1 },
        { "infinite second value", 3, 0.5f, 0, std::numeric_limits<float>::infinity(), 1, 1 },
        { "word 40 zero", 3, 0.5f, 0, 0.0f, 0, 1 },
        { "word 104 zero", 3, 0.5f, 0, 0.0f, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record r;
        publishNavRecord(r.bytes, c.section, c.level, kNow - c.age, c.second, c.v40, c.v104);
        NavState s;
        // Starts away from the resting value, so that the return to 0.5 below can be seen.
        s.level = 0.9f;
        const NavBlock b = block(s, r, defaultDeepValues());
        EXPECT_FALSE(s.active);
        EXPECT_EQ(s.section, 0);
        EXPECT_EQ(s.level, 0.5f);
        EXPECT_FALSE(b.mute);
        EXPECT_EQ(b.levelFactor, 1.0f);
    }
    Record fresh;
    // Together with the 501 ms case above, this puts the age limit between the two.
    fresh.publish(3, 0.5f, 499);                          // 499 ms is still fresh
    NavState s;
    block(s, fresh, defaultDeepValues());
    EXPECT_TRUE(s.active);

    Record wrongMagic;
    wrongMagic.publish(3, 0.5f);
    // Flips a single bit of a record that would otherwise count.
    wrongMagic.bytes[0] ^= 1;
    NavState w;
    block(w, wrongMagic, defaultDeepValues());
    EXPECT_FALSE(w.active);
}

TEST(Nav, LevelGlidesAndFallsBackAtOnce)
{
    Record r;
    r.publish(navDrop, 1.0f);
    NavState s;
    NavBlock b;
    for (int i = 0; i < 400; ++i)                         // 400 blocks of 10 ms
        b = block(s, r, defaultDeepValues());
    // The factor is 0.5 plus the level, so level 1 gives 1.5. About 4 % of the gap closes in each
    // 10 ms block, and after 400 blocks practically nothing of it is left.
    EXPECT_NEAR(b.levelFactor, 1.5f, 1e-4);
    NavState first;
    // A new state starts at level 0.5, and the first block covers 4 % of the way to 1: 0.52, which
    // makes a factor of 1.02.
    EXPECT_NEAR(block(first, r, defaultDeepValues()).levelFactor, 0.5f + 0.5f + 0.04f * 0.5f, 1e-6);

    r.publish(navDrop, 0.0f);
    for (int i = 0; i < 400; ++i)
        b = block(s, r, defaultDeepValues());
    EXPECT_NEAR(b.levelFactor, 0.5f, 1e-4);

    // Losing the record does not glide: one block takes the factor from 0.5 to 1.0.
    r.publish(navDrop, 1.0f, 600);                        // stale: back to 1.0 in this block
    b = block(s, r, defaultDeepValues());
    EXPECT_EQ(b.levelFactor, 1.0f);
    EXPECT_FALSE(b.mute);

    NavState off;                                         // NAV off: nothing is read
    const NavBlock none = navForBlock(off, false, r.bytes, kNow, 0.01, defaultDeepValues());
    EXPECT_EQ(none.levelFactor, 1.0f);
    EXPECT_EQ(off.level, 0.5f);
}

TEST(Nav, ARecordRewrittenWhileReadIsDropped)
{
    Record r;
    r.publish(navBreak, 0.9f);
    NavState s;
    // The state differs from the record in section and level, so that taking over either of them
    // would show.
    s.active = true;
    s.section = navDrop;
    s.level = 0.7f;
    NavRead read = readNavFields(r.bytes);
    EXPECT_EQ(read.section, navBreak);
    // Changing the counter in the finished read stands for a rewrite halfway through, which a
    // single thread could not time reliably.
    read.counterAfter = read.counterBefore + 1;           // the publisher moved on meanwhile
    applyNavRead(s, read, kNow, 0.01);
    // A disturbed read leaves the state as it was, unlike an invalid record, which clears it. One
    // unlucky read therefore does not interrupt the current section.
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.section, navDrop);
    EXPECT_EQ(s.level, 0.7f);

    read.counterAfter = read.counterBefore;               // the same read, undisturbed
    applyNavRead(s, read, kNow, 0.01);
    // Only the counter was changed back, so it alone decided that the read was dropped.
    EXPECT_EQ(s.section, navBreak);

    // a publisher changes the counter around each rewrite
    const NavRead before = readNavFields(r.bytes);
    r.publish(navLift, 0.1f);
    // Without a new counter value for each rewrite, the reader could not tell old and new fields
    // apart when they are mixed in one read.
    EXPECT_NE(readNavFields(r.bytes).counterBefore, before.counterBefore);
}

// A publisher leaves the counter odd while it writes: a read that saw the
// same odd counter on both sides may hold half a record and is dropped. A
// publisher that stopped in the middle of a write does not hold the last
// section for ever: once its time stamp is old the link falls back.
TEST(Nav, AnOddCounterIsAWriteUnderWay)
{
    Record r;
    r.publish(navDrop, 0.9f);
    NavState s;
    s.active = true;
    s.section = navBreak;
    s.level = 0.7f;
    NavRead read = readNavFields(r.bytes);
    ASSERT_EQ(read.counterBefore % 2, 0);
    read.counterBefore = read.counterAfter = read.counterBefore + 1;
    applyNavRead(s, read, kNow, 0.01);
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.section, navBreak);
    EXPECT_EQ(s.level, 0.7f);

    read.stamp = kNow - 501;                              // and it never finished
    applyNavRead(s, read, kNow, 0.01);
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.section, 0);
    EXPECT_EQ(s.level, 0.5f);
}
