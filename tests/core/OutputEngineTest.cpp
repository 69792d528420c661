// The output engine on its own: what it does while muted.

#include "engine/OutputEngine.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <gtest/gtest.h>

using namespace snurk;

namespace {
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
    for (int s = 0; s < 6000 * 5; ++s)
        engine.processSample(s, clock, panel, routing, held, out);
    EXPECT_EQ(out.events, 0);
    EXPECT_EQ(engine.mechanics().stepCount, 0);       // no per-step update ran
    EXPECT_EQ(engine.mechanics().mutation[0], 0);
    EXPECT_EQ(clock.step, 4);                          // while the clock went on

    routing.muted = false;
    for (int s = 0; s < 6000; ++s)
        engine.processSample(s, clock, panel, routing, held, out);
    EXPECT_EQ(engine.mechanics().stepCount, 1);
    EXPECT_GT(out.events, 0);
}
