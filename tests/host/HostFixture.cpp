/*
 * Plays the host's part for the processor. The constructor attaches the play head and prepares the
 * instance; each block then copies the incoming MIDI into a working buffer, processes it in place,
 * and files what comes out under absolute sample positions. The play position is worked out afresh
 * from an origin and the running sample count instead of being summed block by block, so rounding
 * errors do not pile up.
 */
#include "HostFixture.h"

#include "AllocationCounter.h"

#include <algorithm>

namespace snurk::test {

HostFixture::HostFixture(double sampleRate, int maxBlock)
    : instance(std::make_unique<SnurkProcessor>())
{
    instance->setPlayHead(&playHead);
    prepare(sampleRate, maxBlock);
}

HostFixture::~HostFixture()
{
    instance->releaseResources();
}

void HostFixture::prepare(double sampleRate, int maxBlock)
{
    rate = sampleRate;
    instance->setRateAndBufferSizeDetails(sampleRate, maxBlock);
    instance->prepareToPlay(sampleRate, maxBlock);
    audio.setSize(maxChannels, std::max(1, maxBlock), false, true, true);
    midi.ensureSize(4096);
}

void HostFixture::runBlock(int n, const juce::MidiBuffer& incoming)
{
    if (audio.getNumSamples() < n)
        audio.setSize(maxChannels, n, false, true, true);
    juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), maxChannels, n);
    midi.clear();
    midi.addEvents(incoming, 0, -1, 0);

    {
        CountAllocations count;
        instance->processBlock(view, midi);
        allocationsInProcess += count.count();
    }

    // Runs before samplesRun moves on, so samplesRun is still this block's first sample.
    for (const auto meta : midi)
        captured.push_back({ samplesRun + meta.samplePosition, meta.samplePosition, blocksRun,
                             std::vector<uint8_t>(meta.data, meta.data + meta.numBytes) });

    samplesRun += n;
    ++blocksRun;
    // lastPpq is the exact value left in the play head, so any difference means it was moved from
    // outside.
    if (playHead.ppq != lastPpq || playHead.bpm != originBpm || !playHead.playing) {
        ppqOrigin = playHead.ppq;           // the test moved it, or the host stands still
        originSample = samplesRun - n;
        originBpm = playHead.bpm;
    }
    // At 120 BPM and 48 kHz, 24000 samples past the origin give 24000 * 120 / 2880000 = 1 quarter
    // note.
    if (playHead.playing)
        playHead.ppq = ppqOrigin + double(samplesRun - originSample) * originBpm / (60.0 * rate);
    lastPpq = playHead.ppq;
}

void HostFixture::run(int64_t totalSamples, int blockSize)
{
    int64_t left = totalSamples;
    while (left > 0) {
        const int n = int(std::min<int64_t>(left, blockSize));
        runBlock(n);
        left -= n;
    }
}

void HostFixture::set(const char* id, float value)
{
    auto* p = instance->parameters().getParameter(id);
    jassert(p != nullptr);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

float HostFixture::get(const char* id)
{
    return instance->parameters().getRawParameterValue(id)->load();
}

} // namespace snurk::test
