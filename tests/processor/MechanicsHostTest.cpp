// The worn machine under a host: the same Seed and settings give the same
// performance, after every output reset; the modulation reaches the clock.

#include "host/HostFixture.h"

#include <gtest/gtest.h>

using namespace snurk::test;

namespace {

using Played = std::vector<std::tuple<int64_t, int, int, int>>;   // time, status, data 1, data 2

void worn(HostFixture& h, int seed)
{
    // Only the first entry spells out std::pair; the element type of the whole list is deduced
    // from it, so whichever entry comes first has to keep it.
    for (auto [id, v] : { std::pair { "sn2_5", 60.0f }, { "sn2_6", 50.0f }, { "sn2_8", 40.0f }, { "sn2_9", 20.0f },
                          { "sn2_11", 30.0f }, { "sn2_12", 50.0f }, { "sn2_13", 20.0f }, { "sn2_14", 3.0f },
                          { "sn2_148", 7.0f }, { "sn2_150", 0.0f }, { "sn2_151", 1.0f }, { "sn2_152", 30.0f },
                          { "sn2_153", 5.0f }, { "sn2_155", 0.0f }, { "sn2_156", 2.0f }, { "sn2_157", 40.0f },
                          { "sn2_178", 0.0f }, { "sn2_16", 1.0f }, { "t1", 1.0f }, { "sn2_46", 3.0f } })
        h.set(id, v);
    h.set("sn2_15", float(seed));
}

// Times are given relative to from, so a performance that starts late in the capture can be
// compared directly with one that starts at sample 0.
Played noteOns(const HostFixture& h, int64_t from = 0)
{
    Played out;
    for (const auto& e : h.captured)
        if (e.isNoteOn() && e.time >= from)
            out.emplace_back(e.time - from, e.bytes[0], e.bytes[1], e.bytes[2]);
    return out;
}

// A new fixture for each call keeps one performance from influencing the next. Without wornMachine
// only the seed is set and the rest stays at its defaults.
Played render(int seed, bool wornMachine = true)
{
    HostFixture h;
    h.playHead.playing = true;
    if (wornMachine)
        worn(h, seed);
    else
        h.set("sn2_15", float(seed));
    h.run(48000 * 6, 512);
    return noteOns(h);
}

} // namespace

TEST(MechanicsHost, SameSeedSamePerformance)
{
    const Played first = render(42);
    // Two empty lists would also be equal, so a fair number of notes is required first.
    ASSERT_GT(first.size(), 50u);
    EXPECT_EQ(render(42), first);
    // The other half of the claim: a seed that had no effect would pass the line above.
    EXPECT_NE(render(43), first);
}

TEST(MechanicsHost, RestartReplaysTheSamePerformance)
{
    HostFixture h;
    h.playHead.playing = true;
    worn(h, 42);
    h.run(48000 * 3, 512);
    const Played fromStart = noteOns(h);

    // Another 3584 samples, not a multiple of the 6000-sample step, so the restart has to work
    // away from a step boundary.
    h.run(512 * 7, 512);
    // Read just before the request, so it is the first sample of the next block. The restarted
    // performance has to begin exactly there for the times to match.
    const int64_t restartAt = h.samplesRun;
    h.processor().shared().restartRequest.store(1);
    h.run(48000 * 3, 512);
    Played afterRestart = noteOns(h, restartAt);

    ASSERT_GT(fromStart.size(), 20u);
    // the restarted run plays exactly what the first run played
    afterRestart.resize(std::min(afterRestart.size(), fromStart.size()));
    // The two captures may differ by a note at the end, so both are cut to the shorter length.
    // With 24 and 23 notes, the first 23 are compared.
    Played head(fromStart.begin(), fromStart.begin() + long(afterRestart.size()));
    EXPECT_EQ(afterRestart, head);
}

// The worn settings are left out here, so two very different seeds must give identical notes.
TEST(MechanicsHost, AtZeroTheSeedChangesNothing)
{
    EXPECT_EQ(render(1, false), render(9999, false));
}

TEST(MechanicsHost, ClockModulationChangesTheTempo)
{
    HostFixture h;
    h.playHead.playing = true;
    h.set("sn2_178", 0.0f);          // the DAW grid would ignore the tempo factor
    h.set("on1", 1.0f);
    // Gate (on) times 1 through Multiply with N = 2 on Clock, depth 100: double speed
    for (auto [id, v] : { std::pair { "sn2_148", 8.0f }, { "sn2_149", 0.0f }, { "sn2_150", 12.0f },
                          { "sn2_151", 5.0f }, { "sn2_152", 100.0f } })
        h.set(id, v);
    // At double speed a step takes 3000 samples instead of 6000, so 12000 samples give onsets at
    // 0, 3000, 6000 and 9000, just the four needed below.
    h.run(6000 * 2, 500);
    const auto ons = noteOns(h);
    ASSERT_GE(ons.size(), 4u);
    EXPECT_EQ(std::get<0>(ons[1]) - std::get<0>(ons[0]), 3000);
    EXPECT_EQ(std::get<0>(ons[3]) - std::get<0>(ons[2]), 3000);

    HostFixture grid;                // under the DAW grid the host's tempo holds
    grid.playHead.playing = true;
    for (auto [id, v] : { std::pair { "sn2_148", 8.0f }, { "sn2_150", 12.0f }, { "sn2_151", 5.0f }, { "sn2_152", 100.0f } })
        grid.set(id, v);
    // The same 12000 samples now hold only two steps, at 0 and 6000, because sn2_178 keeps its
    // default.
    grid.run(6000 * 2, 500);
    const auto gridOns = noteOns(grid);
    ASSERT_GE(gridOns.size(), 2u);
    EXPECT_EQ(std::get<0>(gridOns[1]) - std::get<0>(gridOns[0]), 6000);
}

TEST(MechanicsHost, HemReturnsCreptKnobs)
{
    HostFixture h;
    h.playHead.playing = true;
    h.set("kryp", 1.0f);
    h.run(48000 * 4, 512);
    // A reference into the running processor, so the second loop sees the values as they are after
    // the request.
    const auto& clock = h.processor().blockLoop().stepClock();
    float moved = 0.0f;
    // Absolute values, since offsets of opposite sign could otherwise cancel to zero.
    for (float o : clock.creepC) moved += std::fabs(o);
    EXPECT_GT(moved, 0.0f);
    h.processor().shared().homeRequest.store(1);
    // The request is only a stored flag until a block runs. One short block must be enough to
    // bring every offset to exactly zero.
    h.runBlock(64);
    for (float o : clock.creepC) EXPECT_EQ(o, 0.0f);
}
