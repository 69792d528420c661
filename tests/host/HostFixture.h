#pragma once
// A headless host for the processor: a fake play head, a block runner with any
// block size and sample rate, and the MIDI the instrument put out, stamped
// with absolute sample positions.

#include "processor/OfflinePlayHead.h"
#include "processor/SnurkProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace snurk::test {

using FakePlayHead = OfflinePlayHead;

struct CapturedEvent {
    int64_t time;               // absolute sample position since the fixture started
    int sampleInBlock;
    int block;
    std::vector<uint8_t> bytes;

    uint8_t status() const { return bytes.empty() ? 0 : bytes[0]; }
    bool isNoteOn() const { return bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const { return bytes.size() == 3 && ((bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && bytes[2] == 0)); }
};

class HostFixture {
public:
    explicit HostFixture(double sampleRate = 48000.0, int maxBlock = 512);
    ~HostFixture();

    void prepare(double sampleRate, int maxBlock);

    // One block of n samples; `incoming` is what the host hands in. The play
    // head moves on by the block when the host is playing.
    void runBlock(int n, const juce::MidiBuffer& incoming = {});
    // Blocks of `blockSize` until `totalSamples` have run.
    void run(int64_t totalSamples, int blockSize);

    // Sets a parameter to a value in its own range, as a host automating it.
    void set(const char* id, float value);
    float get(const char* id);

    SnurkProcessor& processor() { return *instance; }
    juce::MidiBuffer& lastBlockMidi() { return midi; }

    FakePlayHead playHead;
    std::vector<CapturedEvent> captured;
    long allocationsInProcess = 0;   // heap allocations made inside processBlock
    int64_t samplesRun = 0;
    int blocksRun = 0;
    int maxChannels = 2;

private:
    // the play position follows the sample count, as a host computes it,
    // from the last position or tempo a test set
    double ppqOrigin = 0.0;
    int64_t originSample = 0;
    double originBpm = 120.0;
    double lastPpq = 0.0;

    std::unique_ptr<SnurkProcessor> instance;
    double rate = 48000.0;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};

} // namespace snurk::test
