// The output engine on its own: what it does while muted, and how it rounds.

#include "engine/OutputEngine.h"
#include "engine/Rounding.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace snurk;

namespace {
// Bytes are dropped and only calls counted, so zero means that no message of any kind went out.
struct Count final : MidiWriter {
    int events = 0;
    void write(uint8_t, uint8_t, uint8_t, int) override { ++events; }
};
} // namespace

TEST(OutputEngine, MutedMachineStandsStill)
{
    OutputEngine engine;
    DeepValues deep = defaultDeepValues();
    deep[5] = 100;                       // Mutation
    engine.setDeepValues(deep);
    engine.reset();
    PanelSnapshot panel;
    StepClock clock;
    clock.sampleRate = 48000.0;
    resetClock(clock);
    startClock(clock, panel);
    OutputRouting routing;
    routing.muted = true;
    std::array<bool, 128> held {};
    Count out;
    // The default panel gives 8 steps per second, or 6000 samples a step at 48000 Hz. These 30000
    // samples hold five triggers, at 0, 6000 and so on to 24000, the last on step index 4.
    for (int s = 0; s < 6000 * 5; ++s)
        engine.processSample(s, clock, panel, routing, held, out);
    EXPECT_EQ(out.events, 0);
    EXPECT_EQ(engine.mechanics().stepCount, 0);       // no per-step update ran
    EXPECT_EQ(engine.mechanics().mutation[0], 0);
    EXPECT_EQ(clock.step, 4);                          // while the clock went on

    routing.muted = false;
    // One more step length holds a single trigger, so stepCount reaches 1, not 6: the muted steps
    // are not made up.
    for (int s = 0; s < 6000; ++s)
        engine.processSample(s, clock, panel, routing, held, out);
    EXPECT_EQ(engine.mechanics().stepCount, 1);
    EXPECT_GT(out.events, 0);
}

// The engine's own rounding: to the nearest integer, halves away from zero,
// exactly, on every system (MinGW's std::round and std::llround take the
// largest double below one half for a half and round it up).
TEST(Rounding, HalvesAwayFromZeroExactly)
{
    const std::pair<double, int64_t> cases[] = {
        { 0.0, 0 }, { 0.5, 1 }, { -0.5, -1 }, { 1.5, 2 }, { -1.5, -2 }, { 2.5, 3 },
        { 0.49999999999999994, 0 }, { -0.49999999999999994, 0 }, { 127.49999999, 127 }, { 127.5, 128 },
        { 16382.5, 16383 }, { 8191.999999, 8192 }, { 1e15 + 0.5, 1000000000000001 }, { -3.7, -4 },
        { 4503599627370495.5, 4503599627370496 }, { 9007199254740993.0, 9007199254740992 },
        { 1e18, 1000000000000000000 },
    };
    for (const auto& [x, rounded] : cases)
        EXPECT_EQ(snurk::roundHalfAway(x), rounded) << x;
#if defined(__GLIBC__)
    // and value for value what glibc's std::llround gives
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> any(-20000.0, 20000.0);
    for (int i = 0; i < 100000; ++i) {
        const double x = std::round(any(random) * 2.0) / 2.0 + (i % 3 == 0 ? 0.0 : any(random) * 1e-6);
        ASSERT_EQ(snurk::roundHalfAway(x), std::llround(x)) << x;
    }
#endif
}
