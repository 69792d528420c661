#pragma once
// The processor played on an audio thread of its own, block after block,
// while the test's own thread (JUCE's message thread in these programs) and
// others do what the editor and the host do meanwhile.

#include "processor/OfflinePlayHead.h"
#include "processor/SnurkProcessor.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace snurk::test {

class AudioThread {
public:
    static constexpr int kBlock = 256;
    static constexpr double kRate = 48000.0;

    // Run on the audio thread around every block: `before` may fill the
    // host's incoming MIDI and move the play head, `after` sees what the
    // block put out.
    std::function<void(juce::MidiBuffer& incoming, OfflinePlayHead& head)> before;
    std::function<void(const juce::MidiBuffer& output)> after;

    explicit AudioThread(SnurkProcessor& p, bool playing = true) : processor(p)
    {
        head.playing = playing;
        processor.setPlayHead(&head);
        processor.setRateAndBufferSizeDetails(kRate, kBlock);
        processor.prepareToPlay(kRate, kBlock);
        midi.ensureSize(8192);
    }

    ~AudioThread()
    {
        stop();
        processor.releaseResources();
        processor.setPlayHead(nullptr);
    }

    void start()
    {
        thread = std::thread([this] {
            while (!done.load()) {
                midi.clear();
                if (before)
                    before(midi, head);
                processor.processBlock(audio, midi);
                if (after)
                    after(midi);
                if (head.playing)
                    head.ppq += kBlock * head.bpm / (60.0 * kRate);
                blocks.fetch_add(1, std::memory_order_release);
            }
        });
    }

    void stop()
    {
        done.store(true);
        if (thread.joinable())
            thread.join();
    }

    // Waits until `n` more blocks have run; false only if the audio thread
    // stalled for half a minute (a hang, not a timing expectation).
    bool waitForBlocks(long n) const
    {
        const long until = blocks.load(std::memory_order_acquire) + n;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (blocks.load(std::memory_order_acquire) < until)
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            else
                std::this_thread::yield();
        return true;
    }

    long blocksRun() const { return blocks.load(std::memory_order_acquire); }

private:
    SnurkProcessor& processor;
    OfflinePlayHead head;   // the audio thread's once started
    juce::AudioBuffer<float> audio { 2, kBlock };
    juce::MidiBuffer midi;
    std::atomic<bool> done { false };
    std::atomic<long> blocks { 0 };
    std::thread thread;
};

// A parameter by host index.
inline juce::RangedAudioParameter& parameter(SnurkProcessor& p, int index)
{
    return *static_cast<juce::RangedAudioParameter*>(p.getParameters()[index]);
}

// Sets a parameter to a value in its own range, as a host does.
inline void hostSets(SnurkProcessor& p, int index, float value)
{
    auto& param = parameter(p, index);
    param.setValueNotifyingHost(param.convertTo0to1(value));
}

} // namespace snurk::test
