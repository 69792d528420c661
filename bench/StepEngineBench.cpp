// The per-sample advance of the step engine with per-step time, drag, swing
// and both gears in use.

#include "Bars.h"

#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <benchmark/benchmark.h>

namespace {

void advanceTenSeconds(benchmark::State& state)
{
    using namespace snurk;
    // Stays constant during the run, so glide and increment are worked out once per pass, before
    // the sample loop.
    PanelSnapshot s;
    s.timeOn = true;
    s.slapOn = true;
    s.swing = 0.6f;
    s.gearB = 7;           // 3:2
    s.gearC = 3;           // 2:3
    s.lengthB = 7;
    s.portA = 0.3f;
    s.portB = 0.2f;
    for (int i = 0; i < kSteps; ++i) {
        s.time[size_t(i)] = float(i) / 11.0f;
        // Cycles through 0, 0.2, 0.4 and 0.6.
        s.slap[size_t(i)] = float(i % 4) * 0.2f;
    }
    const int64_t samples = 48000 * 10;
    for (auto _ : state) {
        // A fresh clock makes every pass play the same 480000 samples from the start. At the bar's
        // 15 ns each, a pass may take 7.2 ms.
        StepClock c;
        c.sampleRate = 48000.0;
        resetClock(c);
        updateGlide(c, s);
        startClock(c, s);
        updateIncrement(c, s);
        int triggers = 0;
        for (int64_t t = 0; t < samples; ++t)
            triggers += advanceSample(c, s) ? 1 : 0;
        // Using the sum keeps the compiler from removing the loop that produces it.
        benchmark::DoNotOptimize(triggers);
    }
    state.SetItemsProcessed(state.iterations() * samples);
}
BENCHMARK(advanceTenSeconds)->Unit(benchmark::kMillisecond);
SNURK_BAR(advanceTenSeconds, 15.0, snurk::bench::Per::Item, "per-sample advance under 15 ns with TID, SLAP, swing and gears");

} // namespace
