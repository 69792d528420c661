// Speed bars of the processor: construction and an idle block.

#include "processor/OfflinePlayHead.h"
#include "processor/SnurkProcessor.h"

#include "Bars.h"

#include <benchmark/benchmark.h>

namespace {

struct PlayHead : snurk::OfflinePlayHead {
    PlayHead() { playing = true; }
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
    PlayHead head;                     // the host stands still: nothing to play
    head.playing = false;
    p.setPlayHead(&head);
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    for (auto _ : state) {
        p.processBlock(audio, midi);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(idleBlock512)->Unit(benchmark::kMicrosecond);
SNURK_BAR(idleBlock512, 2000, snurk::bench::Per::Iteration, "an idle 512-sample block under 2 us");

void setParam(SnurkProcessor& p, const char* id, float value)
{
    auto* param = p.parameters().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

// One second of 512-sample blocks at 48 kHz under a playing host.
void playSecond(benchmark::State& state, SnurkProcessor& p)
{
    PlayHead head;
    p.setPlayHead(&head);
    p.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    for (auto _ : state) {
        for (int b = 0; b < 48000 / 512; ++b) {
            midi.clear();
            p.processBlock(audio, midi);
            head.ppq += 512.0 * 120.0 / (60.0 * 48000.0);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (48000 / 512) * 512);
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
    for (int k = 1; k <= 12; ++k) {
        setParam(p, ("sn2_" + std::to_string(45 + k)).c_str(), 8.0f);     // ratchets 8 on every step
        setParam(p, ("t" + std::to_string(k)).c_str(), 1.0f);
        setParam(p, ("a" + std::to_string(k)).c_str(), float(k) / 13.0f);
        setParam(p, ("sn2_" + std::to_string(105 + k)).c_str(), float(k * 13 % 200 - 100));
    }
    setParam(p, "sn2_18", 5.0f);       // chord Maj 7
    setParam(p, "sn2_20", 1.0f);       // microtuning
    setParam(p, "destB", 2.0f);
    setParam(p, "sn2_127", 1.0f);      // B as CC 14
    setParam(p, "destC", 2.0f);
    setParam(p, "sn2_128", 2.0f);      // C as NRPN
    setParam(p, "destAB", 3.0f);       // A+B as pitch bend
    for (const char* extra : { "sn2_123", "sn2_124" })
        setParam(p, extra, 20.0f);
    setParam(p, "multi", 1.0f);
    setParam(p, "vaxelB", 8.0f);
    setParam(p, "portA", 0.3f);
    playSecond(state, p);
}
BENCHMARK(heavyPatch)->Unit(benchmark::kMillisecond);
SNURK_BAR(heavyPatch, 60.0, snurk::bench::Per::Item, "processBlock with a heavy patch under 60 ns per sample");

// Every mechanic at 100 and all six modulation slots active.
void wornPatch(SnurkProcessor& p)
{
    for (int row = 5; row <= 13; ++row)
        setParam(p, ("sn2_" + std::to_string(row)).c_str(), 100.0f);
    setParam(p, "sn2_14", 64.0f);
    setParam(p, "kryp", 1.0f);
    setParam(p, "kall", 1.0f);
    const int modules[6] = { 3, 8, 11, 12, 13, 14 };
    for (int slot = 0; slot < 6; ++slot) {
        const int row = 148 + 5 * slot;
        setParam(p, ("sn2_" + std::to_string(row)).c_str(), float(1 + slot * 2 % 10));
        setParam(p, ("sn2_" + std::to_string(row + 1)).c_str(), float(5 + slot % 5));
        setParam(p, ("sn2_" + std::to_string(row + 2)).c_str(), float(modules[slot]));
        setParam(p, ("sn2_" + std::to_string(row + 3)).c_str(), float(1 + slot));
        setParam(p, ("sn2_" + std::to_string(row + 4)).c_str(), 70.0f);
    }
    setParam(p, "sn2_178", 0.0f);
}

void wornMachine(benchmark::State& state)
{
    SnurkProcessor p;
    wornPatch(p);
    playSecond(state, p);
}
BENCHMARK(wornMachine)->Unit(benchmark::kMillisecond);
SNURK_BAR(wornMachine, 80.0, snurk::bench::Per::Item, "every mechanic at 100 and six modulation slots under 80 ns per sample");

} // namespace
