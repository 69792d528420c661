// Speed bars of the processor: construction and an idle block.

#include "processor/SnurkProcessor.h"

#include "Bars.h"
#include "Patches.h"

#include <benchmark/benchmark.h>

namespace {

void constructProcessor(benchmark::State& state)
{
    // The pointer goes out of scope at the end of each pass, so the destructor is timed together
    // with the construction.
    for (auto _ : state) {
        auto p = std::make_unique<SnurkProcessor>();
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(constructProcessor)->Unit(benchmark::kMillisecond);
SNURK_BAR(constructProcessor, 20e6, snurk::bench::Per::Iteration, "constructing a processor under 20 ms");

void idleBlock512(benchmark::State& state)
{
    SnurkProcessor p;
    snurk::bench::PlayingHost host(p, false);   // the host stands still: nothing to play
    for (auto _ : state) {
        host.block();
        // Makes the compiler treat the block's writes to memory as observed, so they can't be
        // dropped.
        benchmark::ClobberMemory();
    }
    // Adds a samples-per-second figure to the output. The bar below is per iteration and does not
    // use it.
    state.SetItemsProcessed(state.iterations() * snurk::bench::PlayingHost::kBlock);
}
BENCHMARK(idleBlock512)->Unit(benchmark::kMicrosecond);
SNURK_BAR(idleBlock512, 2000, snurk::bench::Per::Iteration, "an idle 512-sample block under 2 us");

// One second of 512-sample blocks at 48 kHz under a playing host.
void playSecond(benchmark::State& state, SnurkProcessor& p)
{
    // Built once before the loop, so preparation is not timed and the song position runs on from
    // one iteration to the next.
    snurk::bench::PlayingHost host(p);
    for (auto _ : state) {
        // Whole blocks only: 48000 / 512 gives 93, which is 47616 samples and slightly less than a
        // second.
        for (int b = 0; b < 48000 / snurk::bench::PlayingHost::kBlock; ++b)
            host.block();
        benchmark::ClobberMemory();
    }
    // Must round exactly as the loop above does. The per-item bars are computed from this count,
    // so 48000 here would make each sample look cheaper than it is.
    state.SetItemsProcessed(state.iterations() * (48000 / snurk::bench::PlayingHost::kBlock)
                            * snurk::bench::PlayingHost::kBlock);
}

void defaultPatch(benchmark::State& state)
{
    SnurkProcessor p;
    playSecond(state, p);
}
BENCHMARK(defaultPatch)->Unit(benchmark::kMillisecond);
SNURK_BAR(defaultPatch, 20.0, snurk::bench::Per::Item, "processBlock with the default patch under 20 ns per sample");

void heavyPatch(benchmark::State& state)
{
    SnurkProcessor p;
    // Applied before playSecond creates the host, so the processor is prepared with the patch
    // already in place.
    snurk::bench::heavyPatch(p);
    playSecond(state, p);
}
BENCHMARK(heavyPatch)->Unit(benchmark::kMillisecond);
SNURK_BAR(heavyPatch, 60.0, snurk::bench::Per::Item, "processBlock with a heavy patch under 60 ns per sample");

void wornMachine(benchmark::State& state)
{
    SnurkProcessor p;
    snurk::bench::wornPatch(p);
    playSecond(state, p);
}
BENCHMARK(wornMachine)->Unit(benchmark::kMillisecond);
SNURK_BAR(wornMachine, 80.0, snurk::bench::Per::Item, "every mechanic at 100 and six modulation slots under 80 ns per sample");

} // namespace
