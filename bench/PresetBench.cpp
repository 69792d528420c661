// Speed bars of the library and the saved state.

#include "Bars.h"

#include "presets/ClipExport.h"
#include "presets/FactoryPresets.h"
#include "presets/NavLink.h"
#include "presets/Platform.h"
#include "processor/SnurkProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void buildLibrary(benchmark::State& state)
{
    // Allocated once outside the loop, so the time covers filling the array and not getting its
    // memory.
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
    // The values repeat 0.0, 0.1 and so on up to 0.9 over the whole slot.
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
        // Emptied inside the timed loop, so each save starts from an empty block and pays for its
        // memory again.
        block.reset();
        p.getStateInformation(block);
        benchmark::DoNotOptimize(block.getData());
    }
}
BENCHMARK(saveState)->Unit(benchmark::kMicrosecond);
SNURK_BAR(saveState, 1e6, snurk::bench::Per::Iteration, "saving a state under 1 ms");

// The state is saved once from a second processor. The first pass changes p, and later passes
// restore the same data over itself.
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

// one block's read of the song-section record, the wall clock included
void readNavRecord(benchmark::State& state)
{
    alignas(8) uint8_t record[snurk::kNavRecordSize];
    snurk::initialNavRecord(record);
    // Published once, so the record's time stamp grows older while the loop runs.
    snurk::publishNavRecord(record, 3, 0.8f, snurk::wallClockMillis());
    const snurk::DeepValues deep = snurk::defaultDeepValues();
    // Kept across iterations, as one reader would carry it from block to block.
    snurk::NavState nav;
    for (auto _ : state) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
        // The block's duration is passed in seconds: 512 / 48000 is about 10.7 ms, far longer than
        // the 100 ns the read may take.
        auto block = snurk::navForBlock(nav, true, record, now, 512.0 / 48000.0, deep);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(readNavRecord);
SNURK_BAR(readNavRecord, 100.0, snurk::bench::Per::Iteration, "reading the song-section record under 100 ns");

void exportFullRing(benchmark::State& state)
{
    snurk::ExportFifo fifo;
    // Fills the queue before timing starts. Event times are 30 apart, the last at 32767 * 30 =
    // 983010, and pitches cycle through 36 to 83.
    for (int i = 0; i < 32768; ++i)
        fifo.push(snurk::ExportFifo::pack(i * 30, uint8_t(i % 2 ? 0x80 : 0x90), uint8_t(36 + i % 48), 100));
    // An unused name is picked, so no existing file is overwritten. Every iteration exports to
    // this same path, and the file is deleted after the loop.
    const juce::File file = snurk::temporaryFolder().getNonexistentChildFile("snurk-bench", ".mid");
    for (auto _ : state)
        benchmark::DoNotOptimize(snurk::exportClip(fifo, file, 120.0));
    file.deleteFile();
}
BENCHMARK(exportFullRing)->Unit(benchmark::kMillisecond);
SNURK_BAR(exportFullRing, 20e6, snurk::bench::Per::Iteration, "exporting 32768 events under 20 ms");

} // namespace
