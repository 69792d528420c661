#pragma once
// A block loop on plain atomics: parameter values a test can set, a MIDI port
// that records what the loop writes, and a host position.

#include "processor/BlockLoop.h"
#include "processor/ParameterCatalogue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace snurk::test {

struct MidiEvent {
    int sample;
    std::vector<uint8_t> bytes;
};

class RecordingMidiPort final : public MidiPort {
public:
    std::vector<MidiEvent> incoming;   // what the host delivers this block
    std::vector<MidiEvent> output;     // what the loop left in the buffer
    int swaps = 0;
    int clears = 0;

    void clear() override { output.clear(); incoming.clear(); ++clears; }
    void add(uint8_t s, uint8_t d1, uint8_t d2, int sample) override { output.push_back({ sample, { s, d1, d2 } }); }
    void readIncoming(IncomingFn fn, void* context) override
    {
        for (const auto& e : incoming)
            fn(context, e.bytes.data(), int(e.bytes.size()), e.sample);
    }
    void swapWithSpare() override { ++swaps; }

    // the buffer as the host sees it after the block: incoming events that were
    // not cleared would still be in it
    std::vector<MidiEvent> hostView() const
    {
        std::vector<MidiEvent> all = incoming;
        all.insert(all.end(), output.begin(), output.end());
        return all;
    }
};

class CoreFixture {
public:
    CoreFixture()
    {
        const auto& c = parameterCatalogue();
        for (size_t i = 0; i < c.size(); ++i) {
            values[i].store(c[i].defaultValue);
            raw[i] = &values[i];
        }
        loop = std::make_unique<BlockLoop>(raw, shared);
        loop->prepare(48000.0);
    }

    // as the processor's parameters do: the value, then the generation
    void set(int index, float v)
    {
        values[size_t(index)].store(v);
        shared.parameterGeneration.fetch_add(1, std::memory_order_release);
    }

    // The host hands over its position rounded to this many ticks per beat
    // (0: exactly).
    double hostTicksPerBeat = 0.0;

    void run(int n)
    {
        HostPosition reported = host;
        if (hostTicksPerBeat > 0.0)
            reported.ppq = std::round(host.ppq * hostTicksPerBeat) / hostTicksPerBeat;
        loop->process(n, reported, port);
    }

    // Plays `samples` in blocks of `block` (the last one shorter) and returns
    // the absolute samples at which notes began; `start` is the fixture's
    // clock at the first block.
    std::vector<int64_t> noteStarts(int64_t samples, int block, int64_t start = 0)
    {
        std::vector<int64_t> starts;
        for (int64_t done = 0; done < samples;) {
            const int n = int(std::min<int64_t>(block, samples - done));
            play(n);
            for (const auto& e : port.output)
                if ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0)
                    starts.push_back(start + done + e.sample);
            done += n;
        }
        return starts;
    }

    // one block, then the host's play position moves on by it while playing
    void play(int n)
    {
        run(n);
        if (host.playing)
            host.ppq += double(n) * host.tempo / (60.0 * loop->sampleRate());
    }

    void playFor(int64_t samples, int block)
    {
        for (int64_t left = samples; left > 0; left -= block)
            play(int(std::min<int64_t>(left, block)));
    }

    // a host whose position runs `factor` times as fast as its tempo says
    void playDrifting(int blocks, int n, double factor)
    {
        for (int i = 0; i < blocks; ++i) {
            run(n);
            host.ppq += double(n) * host.tempo * factor / (60.0 * loop->sampleRate());
        }
    }

    // a host that plays at 120 BPM from a position
    void hostPlaying(double ppq, double tempo = 120.0) { host = { true, true, tempo, true, ppq, true }; }

    std::array<std::atomic<float>, kNumParams> values;
    RawParameters raw {};
    SharedState shared;
    std::unique_ptr<BlockLoop> loop;
    HostPosition host;
    RecordingMidiPort port;
};

} // namespace snurk::test
