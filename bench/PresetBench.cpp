// Speed bars of the library and the saved state.

#include "Bars.h"

#include "presets/FactoryPresets.h"
#include "processor/SnurkProcessor.h"

#include <benchmark/benchmark.h>

namespace {

void buildLibrary(benchmark::State& state)
{
    auto entries = std::make_unique<std::array<snurk::FactoryPreset, snurk::kFactoryPresets>>();
    for (auto _ : state) {
        snurk::buildFactoryPresets(*entries);
        benchmark::DoNotOptimize(entries->data());
    }
}
BENCHMARK(buildLibrary)->Unit(benchmark::kMillisecond);
SNURK_BAR(buildLibrary, 5e6, snurk::bench::Per::Iteration, "building the factory library under 5 ms");

// a state worth saving: a preset, two filled slots, a controller map
void fill(SnurkProcessor& p)
{
    p.applyFactoryPreset(700);
    snurk::SlotValues v {};
    for (int i = 0; i < snurk::kSlotValues; ++i) v[size_t(i)] = float(i % 10) / 10.0f;
    p.shared().memorySlots[0].write(v, 12);
    p.shared().memorySlots[5].write(v, 7);
    p.shared().ccMap[74].store(98);
}

void saveState(benchmark::State& state)
{
    SnurkProcessor p;
    fill(p);
    juce::MemoryBlock block;
    for (auto _ : state) {
        block.reset();
        p.getStateInformation(block);
        benchmark::DoNotOptimize(block.getData());
    }
}
BENCHMARK(saveState)->Unit(benchmark::kMicrosecond);
SNURK_BAR(saveState, 1e6, snurk::bench::Per::Iteration, "saving a state under 1 ms");

void restoreState(benchmark::State& state)
{
    SnurkProcessor source, p;
    fill(source);
    juce::MemoryBlock block;
    source.getStateInformation(block);
    for (auto _ : state)
        p.setStateInformation(block.getData(), int(block.getSize()));
}
BENCHMARK(restoreState)->Unit(benchmark::kMicrosecond);
SNURK_BAR(restoreState, 3e6, snurk::bench::Per::Iteration, "restoring a state under 3 ms");

} // namespace
