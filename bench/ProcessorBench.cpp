// Speed bars of the processor: construction and an idle block.

#include "processor/SnurkProcessor.h"

#include "Bars.h"

#include <benchmark/benchmark.h>

namespace {

class PlayHead final : public juce::AudioPlayHead {
public:
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        info.setPpqPosition(ppq);
        info.setIsPlaying(true);
        return info;
    }
};

void constructProcessor(benchmark::State& state)
{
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
    PlayHead head;
    p.setPlayHead(&head);
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    for (auto _ : state) {
        p.processBlock(audio, midi);
        head.ppq += 512.0 * 120.0 / (60.0 * 48000.0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(idleBlock512)->Unit(benchmark::kMicrosecond);
SNURK_BAR(idleBlock512, 2000, snurk::bench::Per::Iteration, "an idle 512-sample block under 2 us");

} // namespace
