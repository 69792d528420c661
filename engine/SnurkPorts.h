#pragma once
// MIDI clock on hardware ports: follows the tempo and transport of an external
// clock arriving on an input device, and sends clock, start and stop at the
// processor's tempo to an output device from a thread of its own.
//
// The ports meet the block loop only through the four atomics of
// ClockPortLink; no lock is shared with the audio thread.

#include "processor/SharedState.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace snurk {

// Where the clock thread's realtime bytes go: the output device, or a
// capture of one's own.
struct MidiByteSink {
    virtual ~MidiByteSink() = default;
    virtual void send(uint8_t byte) = 0;
};

// Incoming realtime messages. Start and Continue raise a start request, Stop a
// stop request; Clock refines the tempo estimate from the time since the
// previous Clock (24 per quarter note).
class ClockInput {
public:
    explicit ClockInput(ClockPortLink& l) : link(l) {}

    // firstByte: the message's status byte; timeStampSeconds: its arrival time.
    void handle(uint8_t firstByte, double timeStampSeconds);
    // Forgets the last clock (a new input starts measuring afresh).
    void reset() { lastClockTime = 0.0; }

private:
    ClockPortLink& link;
    double lastClockTime = 0.0;
};

// The sending side of one clock-thread life: Start and Stop on the edges of
// the running state, and Clock every 2500 / tempo milliseconds while running.
class ClockSender {
public:
    // One pass at time nowMs (milliseconds, any monotonic origin).
    void pass(bool running, double nowMs, double tempo, MidiByteSink& sink);

    // The same pass reading the block loop's values: the sender runs while the
    // sequencer runs and the processor is ready.
    void pass(const ClockPortLink& link, bool ready, double nowMs, MidiByteSink& sink);

    // When the thread ends: a Stop if the clock was running.
    void finish(MidiByteSink& sink);

    bool isRunning() const { return wasRunning; }

    static constexpr double minTempo = 10.0;
    static constexpr double maxTempo = 500.0;

private:
    bool wasRunning = false;
    double nextTick = 0.0;
};

} // namespace snurk

class SnurkPorts : public juce::MidiInputCallback, public juce::Thread {
public:
    // No devices and the clock thread not running until something is attached.
    explicit SnurkPorts(snurk::ClockPortLink& link);
    ~SnurkPorts() override;

    // From the input device's thread; only the first byte and the time stamp
    // (seconds) are used.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;

    // The clock thread.
    void run() override;

    // Detaches the input, stops the clock thread (sending Stop if the clock
    // ran) and deletes the output device. Safe to call more than once.
    void close();

    // Attaching devices (message thread). Opening what is already open only
    // makes sure it runs; false when the system has no such device.
    bool openDefaultInput();
    void closeInput();
    bool openDefaultOutput();
    void closeOutput();
    bool hasInput() const { return input != nullptr; }
    bool hasOutput() const { return output != nullptr; }

    // Set once the processor has finished construction; until then the clock
    // thread sends nothing.
    void setReady(bool isReady) { ready.store(isReady, std::memory_order_release); }

    // While set, the clock thread sends to this sink instead of the output
    // device. The sink must outlive the thread's use of it.
    void setSinkForTesting(snurk::MidiByteSink* sink) { testSink.store(sink, std::memory_order_release); }

    // Starts the clock thread, with or without an output device.
    void startClockThread();

private:
    snurk::ClockPortLink& link;
    snurk::ClockInput clockInput;
    std::unique_ptr<juce::MidiInput> input;
    std::unique_ptr<juce::MidiOutput> output;
    std::atomic<juce::MidiOutput*> threadOutput { nullptr };   // what the clock thread sends to
    std::atomic<snurk::MidiByteSink*> testSink { nullptr };
    std::atomic<bool> ready { false };

    JUCE_DECLARE_NON_COPYABLE(SnurkPorts)
};
