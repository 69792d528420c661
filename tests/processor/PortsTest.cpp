// MIDI clock on hardware ports: the tempo estimate and transport requests
// from incoming realtime messages, what the clock thread sends, and the
// ports object with its thread, driven without any MIDI device.

#include "engine/SnurkPorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using snurk::ClockInput;
using snurk::ClockPortLink;
using snurk::ClockSender;

namespace {

constexpr uint8_t kStart = 0xFA;
constexpr uint8_t kContinue = 0xFB;
constexpr uint8_t kStop = 0xFC;
constexpr uint8_t kClock = 0xF8;

// One clock at 120 BPM lasts 60 / 2880 s, about 20.83 ms. An interval of d seconds therefore means
// 2.5 / d BPM, the form the tests below use for their expected values.
constexpr double kInterval120 = 60.0 / (120.0 * 24.0);   // seconds between clocks at 120 BPM

// Feeds Clock messages at the given times and returns the estimate after each.
std::vector<double> clocksAt(ClockInput& in, const ClockPortLink& link, const std::vector<double>& times)
{
    std::vector<double> estimates;
    for (double t : times) {
        in.handle(kClock, t);
        // Reads back through the link rather than from the input object, so the test sees the same
        // published value as other users of the link. Entry i is the estimate after clock i, and
        // entry 0 stays at 0 on a fresh input.
        estimates.push_back(link.clockInTempo.load());
    }
    return estimates;
}

// Each time is computed from the start instead of by adding up intervals, so rounding errors do
// not grow along the list and tolerances of 1e-9 hold even after 200 clocks.
std::vector<double> regularTimes(double from, double interval, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(from + i * interval);
    return times;
}

// Records each byte with the time of the pass that sent it.
struct TimedCapture final : snurk::MidiByteSink {
    void send(uint8_t byte) override { sent.emplace_back(now, byte); }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b;
        for (const auto& s : sent)
            b.push_back(s.second);
        return b;
    }
    std::vector<double> clockTimes() const
    {
        std::vector<double> t;
        for (const auto& s : sent)
            if (s.second == kClock)
                t.push_back(s.first);
        return t;
    }

    // Must be set before each pass that may send. The sink is not told the time, so a byte would
    // otherwise be recorded with the time of an earlier pass.
    double now = 0.0;
    std::vector<std::pair<double, uint8_t>> sent;
};

// Runs passes from `from` (inclusive) to `to` (exclusive) every `step` ms.
void passes(ClockSender& sender, TimedCapture& sink, bool running, double tempo,
            double from, double to, double step)
{
    // The steps in use (1.0 and 0.125) are exact in binary, so adding them up stays exact when the
    // start is too. A range shorter than one step still gives one pass, at its start.
    for (double now = from; now < to; now += step) {
        sink.now = now;
        sender.pass(running, now, tempo, sink);
    }
}

// What the clock thread sends, collected from that thread.
struct ThreadCapture final : snurk::MidiByteSink {
    // Called on the clock thread while the test thread may be reading, hence the lock around the
    // vector.
    void send(uint8_t byte) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back(byte);
    }
    std::vector<uint8_t> bytes() const
    {
        // The copy is made under the lock, so the caller can examine it at leisure while the clock
        // thread goes on appending.
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }
    // Polls until the condition holds on what was sent; gives up after a
    // generous while so a broken thread fails the test instead of hanging it.
    bool waitFor(const std::function<bool(const std::vector<uint8_t>&)>& condition) const
    {
        // 10000 rounds with a sleep of at least 1 ms give up after ten seconds or more. The
        // condition runs on a copy with the lock already released, so it never holds up the
        // sending thread.
        for (int i = 0; i < 10000; ++i) {
            if (condition(bytes()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Mutable because the const readers have to lock it as well.
    mutable std::mutex mutex;
    std::vector<uint8_t> sent;
};

int count(const std::vector<uint8_t>& bytes, uint8_t value)
{
    return int(std::count(bytes.begin(), bytes.end(), value));
}

// Returns a stamped copy. The stamp is in seconds, the unit in which the clock input measures
// intervals.
juce::MidiMessage at(juce::MidiMessage m, double seconds) { return m.withTimeStamp(seconds); }

// A device of either kind counts, because the test that asks expects both default ports to fail to
// open.
bool systemHasMidiDevices()
{
    return !juce::MidiInput::getAvailableDevices().isEmpty()
        || !juce::MidiOutput::getAvailableDevices().isEmpty();
}

} // namespace

// --- incoming clock -----------------------------------------------------------

TEST(PortsClockInput, SteadyClockAt120GivesExactly120AndStaysThere)
{
    ClockPortLink link;
    ClockInput in(link);
    const auto estimates = clocksAt(in, link, regularTimes(10.0, kInterval120, 200));

    // the time stamps themselves are rounded to about 1e-15 s, which is the
    // only deviation left: no smoothing lag, no drift
    EXPECT_EQ(estimates[0], 0.0) << "one clock is no interval yet";
    EXPECT_NEAR(estimates[1], 120.0, 1e-9) << "the first interval sets the estimate outright";
    for (size_t i = 1; i < estimates.size(); ++i)
        EXPECT_NEAR(estimates[i], 120.0, 1e-9) << "clock " << i;
}

TEST(PortsClockInput, AcceptedIntervalWindow)
{
    // The window is open at both ends and matches 10 to 500 BPM: 2.5 / 0.25 = 10 and 2.5 / 0.005 =
    // 500. The cases sit just inside and just outside each bound.
    struct Case { double interval; bool accepted; };
    const Case cases[] = {
        { 0.0049, false },   // burst
        { 0.0051, true },
        { kInterval120, true },
        { 0.2499, true },
        { 0.25, false },     // exactly representable: the bound itself is outside
        { 0.3, false },      // stalled clock
        { 0.0, false },
        { -0.02, false },    // time stamps going backwards
    };
    for (const auto& c : cases) {
        ClockPortLink link;
        ClockInput in(link);
        in.handle(kClock, 1.0);
        ASSERT_EQ(link.clockInTempo.load(), 0.0) << "the first clock after a second of silence";
        in.handle(kClock, 1.0 + c.interval);
        // Repeats the subtraction on the rounded time stamps, since 1.0 + interval is not exact
        // for most values. Dividing by the nominal interval could miss the tolerance through
        // rounding alone.
        const double d = (1.0 + c.interval) - 1.0;
        EXPECT_NEAR(link.clockInTempo.load(), c.accepted ? 2.5 / d : 0.0, 1e-9) << "interval " << c.interval;
    }
}

TEST(PortsClockInput, IgnoredIntervalsStillMoveTheLastClockTime)
{
    struct Case { const char* what; double gap; };
    const Case cases[] = {
        { "a single very late clock", 0.3 },
        { "a burst clock", 0.003 },
    };
    for (const auto& c : cases) {
        ClockPortLink link;
        ClockInput in(link);
        auto times = regularTimes(5.0, kInterval120, 10);
        // Added to the time of the last regular clock, so the gap is exactly the interval that
        // must be refused: 300 ms is too long and 3 ms too short.
        const double odd = times.back() + c.gap;
        clocksAt(in, link, times);
        in.handle(kClock, odd);
        EXPECT_NEAR(link.clockInTempo.load(), 120.0, 1e-9) << c.what << " is ignored";

        // the next clock, 25 ms later (100 BPM), is measured from the odd one
        in.handle(kClock, odd + 0.025);
        const double d = (odd + 0.025) - odd;
        // An accepted interval moves the estimate a tenth of the way: 0.9 * 120 + 0.1 * (2.5 /
        // 0.025) = 108 + 10 = 118. Had the odd clock not moved the last time, the burst case would
        // measure 28 ms and land near 116.9, and the late case would measure 325 ms and stay at
        // 120.
        EXPECT_NEAR(link.clockInTempo.load(), 120.0 * 0.9 + 0.25 / d, 1e-9) << c.what;
        EXPECT_NEAR(link.clockInTempo.load(), 118.0, 1e-6) << c.what;
    }
}

TEST(PortsClockInput, ClockTwiceAsLateMovesTo114AndRegularClocksPullBack)
{
    ClockPortLink link;
    ClockInput in(link);
    auto times = regularTimes(3.0, kInterval120, 24);
    // Two intervals after the last clock is 41.67 ms, inside the window, so it counts as a real 60
    // BPM reading: 0.9 * 120 + 0.1 * 60 = 114.
    const double late = times.back() + 2.0 * kInterval120;
    clocksAt(in, link, times);

    in.handle(kClock, late);
    EXPECT_NEAR(link.clockInTempo.load(), 114.0, 1e-9);

    const auto after = clocksAt(in, link, regularTimes(late + kInterval120, kInterval120, 96));
    double previous = 114.0;
    // Each regular clock leaves nine tenths of the remaining error, so the estimate climbs without
    // overshooting. From 6 BPM off, 96 clocks leave 6 * 0.9^96, about 0.0002 BPM, still well above
    // rounding, which is why the strict comparison with 120 holds to the end.
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_GT(after[i], previous) << "clock " << i;
        EXPECT_LT(after[i], 120.0) << "clock " << i;
        previous = after[i];
    }
    EXPECT_NEAR(after.front(), 114.6, 1e-9);   // 10 % of the way back
    EXPECT_NEAR(after.back(), 120.0, 0.01);
}

TEST(PortsClockInput, TransportRequests)
{
    struct Case { uint8_t firstByte; int request; };
    const Case cases[] = {
        { kStart, 1 },
        { kContinue, 1 },   // a Continue acts exactly like a Start
        { kStop, -1 },
        { kClock, 0 },
        { 0xFE, 0 },        // active sensing
        { 0xFF, 0 },        // reset
        { 0xF2, 0 },        // song position
        { 0xF0, 0 },        // sysex
        { 0x90, 0 },        // note on
        { 0xB0, 0 },        // controller
    };
    for (const auto& c : cases) {
        // A fresh link for each byte, because a request stays in the link until something takes it
        // and would hide a byte that raises none.
        ClockPortLink link;
        ClockInput in(link);
        in.handle(c.firstByte, 1.0);
        EXPECT_EQ(link.transportRequest.load(), c.request) << "byte " << int(c.firstByte);
    }
}

TEST(PortsClockInput, LatestTransportMessageWinsUntilTaken)
{
    ClockPortLink link;
    ClockInput in(link);
    in.handle(kStart, 1.0);
    in.handle(kStart, 1.1);
    EXPECT_EQ(link.transportRequest.load(), 1) << "requests do not add up";
    in.handle(kStop, 1.2);
    EXPECT_EQ(link.transportRequest.load(), -1);
    in.handle(kContinue, 1.3);
    // The exchange takes the request and clears it in one step, so a message arriving between a
    // separate read and reset could not be lost. The Continue had already replaced the pending
    // Stop, so 1 comes out.
    EXPECT_EQ(link.transportRequest.exchange(0), 1);
    in.handle(0xFE, 1.4);
    EXPECT_EQ(link.transportRequest.load(), 0) << "other messages raise nothing";
}

TEST(PortsClockInput, OtherMessagesLeaveTheClockMeasurementAlone)
{
    ClockPortLink link;
    ClockInput in(link);
    in.handle(kClock, 2.0);
    for (uint8_t other : { kStart, kStop, kContinue, uint8_t(0xFE), uint8_t(0x90) })
        in.handle(other, 2.01);
    // If one of the messages at 2.01 had moved the last clock time, this interval would be 10.83
    // ms and the estimate about 230.8 BPM instead of 120.
    in.handle(kClock, 2.0 + kInterval120);
    EXPECT_NEAR(link.clockInTempo.load(), 120.0, 1e-9);
}

// --- outgoing clock -----------------------------------------------------------

TEST(PortsClockSender, StartThenFirstClockOnTheSamePass)
{
    ClockSender sender;
    TimedCapture sink;
    passes(sender, sink, false, 120.0, 0.0, 10.0, 1.0);
    EXPECT_TRUE(sink.sent.empty()) << "nothing while stopped";

    sink.now = 10.25;
    sender.pass(true, 10.25, 120.0, sink);
    // Compared as a whole, so the order counts as well as the times: Start has to come before the
    // Clock that shares its pass, since a receiver begins counting from the Start.
    const std::vector<std::pair<double, uint8_t>> expected { { 10.25, kStart }, { 10.25, kClock } };
    EXPECT_EQ(sink.sent, expected);
    EXPECT_TRUE(sender.isRunning());
}

TEST(PortsClockSender, ClockSpacingFollowsTheTempoWithinItsBounds)
{
    // The spacing is 2500 / tempo in milliseconds, with the tempo held between 10 and 500 BPM. NaN
    // has to end up at the lower bound too; it compares false with everything, so a careless clamp
    // would let it through into the due times.
    struct Case { double tempo; double spacingMs; };
    const Case cases[] = {
        { 120.0, 2500.0 / 120.0 },
        { 60.0, 2500.0 / 60.0 },
        { 500.0, 5.0 },
        { 1000.0, 5.0 },    // sent as 500 BPM
        { 10.0, 250.0 },
        { 0.0, 250.0 },     // sent as 10 BPM
        { -40.0, 250.0 },
        { std::numeric_limits<double>::quiet_NaN(), 250.0 },
    };
    constexpr double step = 0.125;
    constexpr int clocks = 12;
    for (const auto& c : cases) {
        ClockSender sender;
        TimedCapture sink;
        // Ends one step short of the due time of clock 12, so exactly clocks 0 to 11 fit. At 500
        // BPM the last clock is due at 55 ms and the last pass is at 59.75 ms, before the next one
        // at 60.
        passes(sender, sink, true, c.tempo, 0.0, clocks * c.spacingMs - step, step);
        const auto times = sink.clockTimes();
        ASSERT_EQ(times.size(), size_t(clocks)) << "tempo " << c.tempo;
        for (int k = 0; k < clocks; ++k) {
            // each clock goes out on the first pass at or after its due time
            EXPECT_GE(times[size_t(k)], k * c.spacingMs - 1e-9) << "tempo " << c.tempo << ", clock " << k;
            EXPECT_LT(times[size_t(k)], k * c.spacingMs + step) << "tempo " << c.tempo << ", clock " << k;
        }
    }
}

TEST(PortsClockSender, DueTimesDoNotDriftWithCoarsePasses)
{
    // passes every whole millisecond: each clock is late by under a pass, but
    // the lateness is not carried into the following interval
    ClockSender sender;
    TimedCapture sink;
    passes(sender, sink, true, 120.0, 0.0, 2500.0, 1.0);
    const auto times = sink.clockTimes();
    ASSERT_EQ(times.size(), 120u);   // 2500 ms at 20.833 ms a clock
    // If the lateness were carried over, clocks would go out every 21 ms. That still makes 120 in
    // 2500 ms, so the count alone would not show it, but clock 7 would come at 147 ms when it is
    // due at 145.83, more than a pass late.
    for (size_t k = 0; k < times.size(); ++k) {
        const double due = double(k) * 2500.0 / 120.0;
        EXPECT_GE(times[k], due - 1e-6) << "clock " << k;
        EXPECT_LT(times[k], due + 1.0 + 1e-6) << "clock " << k;
    }
}

TEST(PortsClockSender, AStalledPassSendsOneClockAndResumesAMillisecondLater)
{
    ClockSender sender;
    TimedCapture sink;
    // At 500 BPM clocks are 5 ms apart, so by the pass at 100 the ones due from 5 to 100 are
    // waiting. Only one is sent and the rest are dropped, not sent as a burst. The next is due at
    // 101, so 100.5 sends nothing, and from there the normal spacing returns: 105.5 is too early
    // and 106 is on time.
    for (double now : { 0.0, 100.0, 100.5, 101.0, 105.5, 106.0 }) {
        sink.now = now;
        sender.pass(true, now, 500.0, sink);
    }
    EXPECT_EQ(sink.clockTimes(), (std::vector<double> { 0.0, 100.0, 101.0, 106.0 }));
}

TEST(PortsClockSender, StopWhenRunningEndsAndAFreshStartClocksAtOnce)
{
    ClockSender sender;
    TimedCapture sink;
    passes(sender, sink, true, 500.0, 0.0, 12.0, 1.0);    // clocks at 0, 5, 10
    passes(sender, sink, false, 500.0, 12.0, 30.0, 1.0);  // Stop at 12, then silence
    passes(sender, sink, true, 500.0, 30.5, 31.0, 1.0);   // Start and Clock at 30.5
    const std::vector<std::pair<double, uint8_t>> expected {
        { 0.0, kStart }, { 0.0, kClock }, { 5.0, kClock }, { 10.0, kClock },
        { 12.0, kStop },
        { 30.5, kStart }, { 30.5, kClock },
    };
    EXPECT_EQ(sink.sent, expected);
}

TEST(PortsClockSender, FinishSendsStopOnlyWhileRunning)
{
    struct Case { const char* what; std::vector<bool> runningPasses; std::vector<uint8_t> fromFinish; };
    const Case cases[] = {
        { "never ran", {}, {} },
        { "stopped before", { true, false }, {} },
        { "not yet started", { false, false }, {} },
        { "running", { false, true }, { kStop } },
    };
    for (const auto& c : cases) {
        ClockSender sender;
        TimedCapture sink;
        double now = 0.0;
        for (bool running : c.runningPasses)
            sender.pass(running, now += 1.0, 120.0, sink);
        // Drops whatever the passes sent, including their own Start, Clock and Stop, so that only
        // bytes from finish are compared.
        sink.sent.clear();
        sender.finish(sink);
        sender.finish(sink);   // a second finish adds nothing
        EXPECT_EQ(sink.bytes(), c.fromFinish) << c.what;
        EXPECT_FALSE(sender.isRunning()) << c.what;
    }
}

TEST(PortsClockSender, ReadsTheLinkAndWaitsUntilReady)
{
    ClockPortLink link;
    link.clockOutRunning.store(true);
    link.clockOutTempo.store(1000.0);
    ClockSender sender;
    TimedCapture sink;
    // The link already asks for a running clock, so readiness alone holds it back here.
    for (double now = 0.0; now < 20.0; now += 1.0)
        sender.pass(link, false, now, sink);
    EXPECT_TRUE(sink.sent.empty()) << "nothing before the processor is ready";

    for (double now = 20.0; now < 31.0; now += 1.0) {
        sink.now = now;
        sender.pass(link, true, now, sink);
    }
    EXPECT_EQ(sink.bytes().front(), kStart);
    // The schedule starts at the first ready pass, not at time 0 when the link began asking. The
    // tempo of 1000 read from the link is held to 500, hence the 5 ms spacing.
    EXPECT_EQ(sink.clockTimes(), (std::vector<double> { 20.0, 25.0, 30.0 }));

    link.clockOutRunning.store(false);
    sink.now = 31.0;
    sender.pass(link, true, 31.0, sink);
    EXPECT_EQ(sink.sent.back(), (std::pair<double, uint8_t> { 31.0, kStop }));
}

// --- the ports object ---------------------------------------------------------

TEST(PortsObject, StartsDetached)
{
    ClockPortLink link;
    // Constructing the object opens no port and starts no thread, so later tests can feed it
    // messages or a sink without any device.
    SnurkPorts ports(link);
    EXPECT_EQ(ports.getThreadName(), juce::String("Snurk clock"));
    EXPECT_FALSE(ports.isThreadRunning());
    EXPECT_FALSE(ports.hasInput());
    EXPECT_FALSE(ports.hasOutput());
    EXPECT_EQ(link.transportRequest.load(), 0);
    EXPECT_EQ(link.clockInTempo.load(), 0.0);
}

TEST(PortsObject, IncomingMessagesReachTheLink)
{
    ClockPortLink link;
    SnurkPorts ports(link);
    for (int i = 0; i < 48; ++i)
        ports.handleIncomingMidiMessage(nullptr, at(juce::MidiMessage::midiClock(), 7.0 + i * kInterval120));
    EXPECT_NEAR(link.clockInTempo.load(), 120.0, 1e-9);

    struct Case { juce::MidiMessage message; int request; };
    const Case cases[] = {
        { juce::MidiMessage::midiStart(), 1 },
        { juce::MidiMessage::midiStop(), -1 },
        { juce::MidiMessage::midiContinue(), 1 },
        { juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0 },
        { juce::MidiMessage::songPositionPointer(16), 0 },
    };
    for (const auto& c : cases) {
        // Cleared before each message, as the Continue case leaves a 1 behind that the note and
        // song position cases would otherwise appear to have raised.
        link.transportRequest.store(0);
        ports.handleIncomingMidiMessage(nullptr, at(c.message, 9.0));
        EXPECT_EQ(link.transportRequest.load(), c.request) << c.message.getDescription();
    }
    EXPECT_NEAR(link.clockInTempo.load(), 120.0, 1e-9) << "only clocks move the estimate";
}

TEST(PortsObject, ClockThreadSendsStartClocksAndStopOnClose)
{
    ClockPortLink link;
    // Declared before the ports so that it is destroyed after them. The clock thread may write to
    // it until the ports object has ended that thread.
    ThreadCapture sink;
    SnurkPorts ports(link);
    ports.setReady(true);
    ports.setSinkForTesting(&sink);
    // The fastest tempo, a clock every 5 ms, keeps the wait for two clocks short. Readiness, sink,
    // tempo and running flag are all set before the thread starts, so its first pass already sees
    // them.
    link.clockOutTempo.store(500.0);
    link.clockOutRunning.store(true);

    ports.startClockThread();
    EXPECT_TRUE(ports.isThreadRunning());
    ASSERT_TRUE(sink.waitFor([](const auto& b) { return count(b, kClock) >= 2; }));

    ports.close();
    EXPECT_FALSE(ports.isThreadRunning());
    // Read only after close has ended the thread, so the list is final. The minimum of four bytes
    // is Start, two Clocks and Stop.
    const auto sent = sink.bytes();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.front(), kStart);
    EXPECT_EQ(sent.back(), kStop);
    EXPECT_EQ(count(sent, kClock), int(sent.size()) - 2) << "only clocks between Start and Stop";

    ports.close();
    EXPECT_EQ(sink.bytes(), sent) << "closing again sends nothing";
}

TEST(PortsObject, SequencerStopIsSentByTheThreadAndNotRepeatedOnClose)
{
    ClockPortLink link;
    ThreadCapture sink;
    SnurkPorts ports(link);
    ports.setReady(true);
    ports.setSinkForTesting(&sink);
    link.clockOutRunning.store(true);
    ports.startClockThread();
    // One clock is enough to wait for at any tempo, because the first goes out together with
    // Start.
    ASSERT_TRUE(sink.waitFor([](const auto& b) { return count(b, kClock) >= 1; }));

    link.clockOutRunning.store(false);
    // Waiting for the Stop before closing proves that the running thread sent it. Closing at once
    // could send the Stop itself, and the test could not tell the two apart.
    ASSERT_TRUE(sink.waitFor([](const auto& b) { return count(b, kStop) >= 1; }));
    ports.closeOutput();
    EXPECT_FALSE(ports.isThreadRunning());
    const auto sent = sink.bytes();
    EXPECT_EQ(sent.back(), kStop);
    EXPECT_EQ(count(sent, kStop), 1);
    EXPECT_EQ(count(sent, kStart), 1);
}

TEST(PortsObject, DestructionWhileRunningSendsStop)
{
    ClockPortLink link;
    // The inner scope ends the ports, and with them the thread, while the sink is still alive to
    // receive the final Stop and be read afterwards.
    ThreadCapture sink;   // outlives the ports
    {
        SnurkPorts ports(link);
        ports.setReady(true);
        ports.setSinkForTesting(&sink);
        link.clockOutRunning.store(true);
        ports.startClockThread();
        ASSERT_TRUE(sink.waitFor([](const auto& b) { return count(b, kClock) >= 1; }));
    }
    const auto sent = sink.bytes();
    EXPECT_EQ(sent.front(), kStart);
    EXPECT_EQ(sent.back(), kStop);
}

TEST(PortsObject, WithoutDevicesNothingOpensAndNothingFails)
{
    if (systemHasMidiDevices())
        GTEST_SKIP() << "this machine has MIDI devices";

    ClockPortLink link;
    SnurkPorts ports(link);
    ports.setReady(true);
    // Ready and running are both set, so the only thing left to keep the clock thread from
    // starting is the missing output.
    link.clockOutRunning.store(true);

    EXPECT_FALSE(ports.openDefaultInput());
    EXPECT_FALSE(ports.openDefaultOutput());
    EXPECT_FALSE(ports.hasInput());
    EXPECT_FALSE(ports.hasOutput());
    EXPECT_FALSE(ports.isThreadRunning()) << "no output device, no clock thread";

    // Closing what was never opened has to be harmless, in any combination, and must leave the
    // link untouched.
    ports.closeInput();
    ports.closeOutput();
    ports.close();
    EXPECT_EQ(link.transportRequest.load(), 0);
    EXPECT_EQ(link.clockInTempo.load(), 0.0);
}

TEST(PortsObject, ClosingTheInputForgetsItsTempo)
{
    ClockPortLink link;
    SnurkPorts ports(link);
    for (int i = 0; i < 4; ++i) {
        auto clock = juce::MidiMessage::midiClock();
        // 1/48 s is the same interval as kInterval120, so three intervals settle on 120 BPM.
        clock.setTimeStamp(5.0 + i / 48.0);
        ports.handleIncomingMidiMessage(nullptr, clock);
    }
    EXPECT_NEAR(link.clockInTempo.load(), 120.0, 1e-6);
    // No device was opened, yet closing still resets the tempo to 0, the value the link has before
    // any estimate. Otherwise a tempo from a closed port would linger.
    ports.closeInput();
    EXPECT_EQ(link.clockInTempo.load(), 0.0);
}
