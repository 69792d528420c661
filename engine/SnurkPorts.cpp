#include "engine/SnurkPorts.h"

#include "presets/Platform.h"

#include <algorithm>

namespace snurk {

namespace {
constexpr uint8_t midiStart = 0xFA;
constexpr uint8_t midiContinue = 0xFB;
constexpr uint8_t midiStop = 0xFC;
constexpr uint8_t midiClock = 0xF8;

// Clock intervals outside this window (seconds) are a stalled clock or a
// burst; they only move the last clock time.
constexpr double shortestInterval = 0.005;   // 500 BPM
constexpr double longestInterval = 0.25;     // 10 BPM
} // namespace

void ClockInput::handle(uint8_t firstByte, double timeStampSeconds)
{
    switch (firstByte) {
    case midiStart:
    case midiContinue:
        link.transportRequest.store(1);
        break;
    case midiStop:
        link.transportRequest.store(-1);
        break;
    case midiClock: {
        const double d = timeStampSeconds - lastClockTime;
        lastClockTime = timeStampSeconds;
        if (d > shortestInterval && d < longestInterval) {
            // 2.5 / d = 60 / (24 d): the tempo this one interval implies;
            // the estimate moves 10 % of the way toward it
            const double tempo = link.clockInTempo.load(std::memory_order_relaxed);
            link.clockInTempo.store(tempo > 0.0 ? tempo * 0.9 + 0.25 / d : 2.5 / d,
                                    std::memory_order_relaxed);
        }
        break;
    }
    default:
        break;
    }
}

void ClockSender::pass(bool running, double nowMs, double tempo, MidiByteSink& sink)
{
    if (running != wasRunning) {
        wasRunning = running;
        sink.send(running ? midiStart : midiStop);
        nextTick = nowMs;
    }
    if (running && nowMs >= nextTick) {
        sink.send(midiClock);
        // NaN counts as the slowest rate
        const double t = tempo >= minTempo ? std::min(tempo, maxTempo) : minTempo;
        nextTick = std::max(nowMs + 1.0, nextTick + 2500.0 / t);
    }
}

void ClockSender::pass(const ClockPortLink& link, bool ready, double nowMs, MidiByteSink& sink)
{
    const bool running = ready && link.clockOutRunning.load(std::memory_order_relaxed);
    pass(running, nowMs, link.clockOutTempo.load(std::memory_order_relaxed), sink);
}

void ClockSender::finish(MidiByteSink& sink)
{
    if (wasRunning) {
        wasRunning = false;
        sink.send(midiStop);
    }
}

} // namespace snurk

namespace {

// The clock thread's sink: the test sink when one is set, otherwise the
// output device, otherwise nowhere. Each byte goes out immediately.
struct ThreadSink final : snurk::MidiByteSink {
    ThreadSink(const std::atomic<snurk::MidiByteSink*>& r, const std::atomic<juce::MidiOutput*>& d)
        : redirect(r), device(d) {}

    void send(uint8_t byte) override
    {
        if (auto* other = redirect.load(std::memory_order_acquire))
            other->send(byte);
        else if (auto* out = device.load(std::memory_order_acquire))
            out->sendMessageNow(juce::MidiMessage(byte));
    }

    const std::atomic<snurk::MidiByteSink*>& redirect;
    const std::atomic<juce::MidiOutput*>& device;
};

} // namespace

SnurkPorts::SnurkPorts(snurk::ClockPortLink& l)
    : juce::Thread("Snurk clock"), link(l), clockInput(l)
{
}

SnurkPorts::~SnurkPorts()
{
    // the thread must be gone while this object is still whole
    close();
}

void SnurkPorts::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    if (message.getRawDataSize() > 0)
        clockInput.handle(message.getRawData()[0], message.getTimeStamp());
}

void SnurkPorts::run()
{
    snurk::ClockSender sender;
    ThreadSink sink(testSink, threadOutput);
    while (!threadShouldExit()) {
        sender.pass(link, ready.load(std::memory_order_acquire), juce::Time::getMillisecondCounterHiRes(), sink);
        wait(1);
    }
    sender.finish(sink);
}

void SnurkPorts::close()
{
    closeInput();
    closeOutput();
}

bool SnurkPorts::openDefaultInput()
{
    if (input != nullptr)
        return true;
    input = snurk::openDefaultMidiInput(this);
    if (input == nullptr)
        return false;
    input->start();
    return true;
}

void SnurkPorts::closeInput()
{
    if (input != nullptr) {
        input->stop();
        input.reset();
    }
    // without an input there is no external tempo
    clockInput.reset();
    link.clockInTempo.store(0.0, std::memory_order_relaxed);
}

bool SnurkPorts::openDefaultOutput()
{
    if (output == nullptr) {
        output = snurk::openDefaultMidiOutput();
        if (output == nullptr)
            return false;
        threadOutput.store(output.get(), std::memory_order_release);
    }
    startClockThread();
    return true;
}

void SnurkPorts::closeOutput()
{
    // the thread sends its Stop while the device still exists
    stopThread(1000);
    threadOutput.store(nullptr, std::memory_order_release);
    output.reset();
}

void SnurkPorts::startClockThread()
{
    if (!isThreadRunning())
        startThread(juce::Thread::Priority::high);
}
