// Incoming MIDI from any device, as the host hands it to the processor: the
// input is cut into timed events of any bytes (notes, controllers, clock,
// system exclusive, garbage of any length) and played through the block loop
// with changing block sizes, tempo, host positions, play and stop, jumps and
// loops, the settings that make incoming MIDI matter (MIDI STEG, KEY
// TRANSPOSE, held notes, recording, learned controllers) and the message
// thread's 20 ms work between blocks. Checked: no allocation inside
// processBlock, every outgoing event valid MIDI inside its block, every
// parameter in its range, and no note left sounding once the host, followed,
// stops.

#include "FuzzSupport.h"

#include "host/HostFixture.h"
#include "processor/ParameterCatalogue.h"
#include "engine/DeepTable.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using snurk::test::HostFixture;

// The settings incoming MIDI reacts to, and those that decide whether the
// sequencer runs at all.
constexpr const char* kMidiSettings[] = {
    "midisteg", "keyboard", "sn2_19" /* held notes */, "sn2_25" /* record */, "vard", "mode", "speed",
    "synk", "grund", "range5", "kanal", "sn2_18" /* chord */, "sn2_16" /* scale */, "sn2_70" /* lock 1 */,
    "sn2_75", "sn2_178" /* DAW grid */, "reset", "langdB", "vaxelB", "sn2_46" /* ratchet 1 */,
};

// the most the input may ask for: it stays well inside the time limit (a
// heavy patch takes about 2 ms of the sanitized build's CPU time for every
// 1000 samples, and every 1000 events it plays some 2.5 ms more: a patch
// can play several events a sample)
constexpr int kMostOperations = 64;
constexpr int64_t kMostSamples = 16000;
constexpr size_t kMostEventsOut = 12000;
constexpr int kMostEventsPerBlock = 24;

// One processor for the whole run (creating one takes longer than an input
// may); reset() below gives it back everything the last input could change.
struct Stream {
    Stream() : host(48000.0, 512)
    {
        snurk::fuzz::startOnce();
        for (auto* parameter : host.processor().getParameters())
            defaults.push_back(parameter->getValue());
        snurk::fuzz::checkParameters(host.processor());
    }

    void reset(double rate, int maxBlock)
    {
        auto& p = host.processor();
        // Every parameter back at its default and the controller map empty
        // (what an input can change of the saved state: it stores no memory
        // slot and chooses no preset; restoring the whole state would take
        // longer than the rest of an input); learn, held notes and recording
        // with PANIC, the clock and the host tracking with the preparation.
        p.learnParameter(-1);
        auto& parameters = p.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getValue() != defaults[size_t(i)])
                parameters[i]->setValueNotifyingHost(defaults[size_t(i)]);
        for (auto& target : p.shared().ccMap)
            target.store(-1);
        p.edits().clear();
        p.shared().panicRequest.store(1);
        for (auto& v : p.shared().ccPending)
            v.store(-1);
        for (auto& v : p.shared().recordPending)
            v.store(-1);
        p.shared().recordCounter.store(0);
        p.shared().lastLearnedCc.store(-1);
        p.shared().startStopRequest.store(0);
        p.shared().stepRequest.store(0);
        p.shared().restartRequest.store(0);
        p.shared().homeRequest.store(0);
        p.shared().ports.transportRequest.store(0);
        p.shared().ports.clockInTempo.store(0.0);
        host.playHead = snurk::test::FakePlayHead {};
        host.prepare(rate, maxBlock);
        // the panic is taken by a block of its own, before the input's
        host.runBlock(1);
        host.captured.clear();
        host.allocationsInProcess = 0;
    }

    HostFixture host;
    std::vector<float> defaults;   // every parameter's, normalised
};

void checkBlock(const HostFixture& host, size_t from, int n)
{
    for (size_t i = from; i < host.captured.size(); ++i) {
        const auto& e = host.captured[i];
        const std::string at = " (event " + std::to_string(i) + ", sample " + std::to_string(e.sampleInBlock)
                               + " of a block of " + std::to_string(n) + ")";
        SNURK_FUZZ_CHECK(e.sampleInBlock >= 0 && e.sampleInBlock < n, "an event outside its block" + at);
        SNURK_FUZZ_CHECK(e.bytes.size() == 3, "an event of " + std::to_string(e.bytes.size()) + " bytes" + at);
        // notes, controllers and pitch bend are all the instrument sends
        const int kind = e.bytes[0] & 0xF0;
        SNURK_FUZZ_CHECK(kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xE0,
                         "status byte " + std::to_string(e.bytes[0]) + at);
        SNURK_FUZZ_CHECK(e.bytes[1] < 0x80 && e.bytes[2] < 0x80, "a data byte above 127" + at);
    }
}

// The input read from the front, one field after another (so that a seed
// can be written by hand); past the end every field reads as 0.
class Reader {
public:
    Reader(const uint8_t* d, size_t n) : data(d), size(n) {}
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int word() { return byte() << 8 | byte(); }
    // lowest ... highest, both included
    int within(int lowest, int highest)
    {
        const int span = highest - lowest + 1;
        return lowest + (span > 256 ? word() : byte()) % span;
    }
    float normalised()
    {
        // the ends, the middle or anything between
        const uint8_t b = byte();
        return b == 0 ? 0.0f : b == 255 ? 1.0f : float(b) / 255.0f;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// One incoming event: a length, then that many bytes of anything, as a
// device sent them (a note, a controller, clock, system exclusive, running
// status, stray data bytes).
void addEvent(Reader& in, juce::MidiBuffer& buffer, int sample)
{
    uint8_t bytes[24] {};
    const int size = in.within(1, int(sizeof bytes));
    for (int i = 0; i < size; ++i)
        bytes[i] = in.byte();
    buffer.addEvent(bytes, size, sample);
}

void setNormalised(SnurkProcessor& p, int index, float normalised)
{
    auto& parameters = p.getParameters();
    if (index >= 0 && index < parameters.size())
        parameters[index]->setValueNotifyingHost(normalised);
}

void setSetting(SnurkProcessor& p, Reader& in)
{
    const char* id = kMidiSettings[in.within(0, int(std::size(kMidiSettings)) - 1)];
    setNormalised(p, p.parameters().getParameter(id)->getParameterIndex(), in.normalised());
}

int blockSize(Reader& in, int maxBlock)
{
    const int kind = in.byte() % 4;
    if (kind == 0)
        return in.within(1, std::min(16, maxBlock));
    if (kind == 1)
        return maxBlock;
    return in.within(1, maxBlock);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Stream stream;
    Reader in(data, size);
    snurk::fuzz::InputClock clock;

    constexpr double kRates[] = { 48000.0, 44100.0, 96000.0, 22050.0, 8000.0 };
    constexpr int kMaxBlocks[] = { 512, 64, 4096, 1024, 1, 2048 };
    const double rate = kRates[in.byte() % std::size(kRates)];
    const int maxBlock = kMaxBlocks[in.byte() % std::size(kMaxBlocks)];
    stream.reset(rate, maxBlock);

    HostFixture& host = stream.host;
    SnurkProcessor& p = host.processor();

    host.playHead.playing = (in.byte() & 1) != 0;
    host.playHead.bpm = double(in.within(20, 275));
    for (int i = in.byte() % 8; i > 0; --i)
        setSetting(p, in);

    int64_t samples = 0;
    for (int op = 0; op < kMostOperations && in.more() && samples < kMostSamples && host.captured.size() < kMostEventsOut;
         ++op) {
        switch (in.byte() % 16) {
        case 0:   // play or stop
            host.playHead.playing = !host.playHead.playing;
            break;
        case 1:   // a jump backwards, as a loop does, or anywhere, before the start too
            if ((in.byte() & 1) != 0)
                host.playHead.ppq = std::max(0.0, host.playHead.ppq - in.within(1, 16));
            else
                host.playHead.ppq = double(in.within(-64, 4096)) / 4.0;
            break;
        case 2: {   // a new tempo, now and then one no host should give
            constexpr double kOdd[] = { 0.0, -120.0, 0.5, 5000.0, 1.0e9 };
            const int b = in.byte();
            host.playHead.bpm = b < 250 ? 10.0 + double(b) * 4.0 : (b == 250 ? std::nan("") : kOdd[b - 251]);
            break;
        }
        case 3: {   // a play head without tempo or position, or none at all
            const int b = in.byte();
            host.playHead.present = (b & 1) == 0;
            host.playHead.hasTempo = (b & 2) == 0;
            host.playHead.hasPpq = (b & 4) == 0;
            break;
        }
        case 4:
        case 5:   // a setting incoming MIDI depends on
            setSetting(p, in);
            break;
        case 6: {   // any other parameter
            const int index = in.within(0, snurk::kNumParams - 1);
            setNormalised(p, index, in.normalised());
            break;
        }
        case 7:   // LEARN: the next controller moves this parameter
            p.learnParameter(in.within(0, snurk::kNumParams - 1));
            break;
        case 8:   // CLEAR
            p.clearLearnedParameter(in.within(0, snurk::kNumParams - 1));
            break;
        case 9:   // the message thread's 20 ms
            p.applyPendingInput();
            break;
        case 10:
            if (in.byte() % 4 == 0)
                p.panic();
            break;
        default: {   // a block with what the devices sent meanwhile
            const int n = blockSize(in, maxBlock);
            juce::MidiBuffer incoming;
            for (int e = in.byte() % (kMostEventsPerBlock + 1); e > 0 && in.more(); --e)
                addEvent(in, incoming, in.within(0, n));   // (n itself: a host's stray event)
            const size_t before = host.captured.size();
            host.runBlock(n, incoming);
            checkBlock(host, before, n);
            samples += n;
            if ((in.byte() & 1) != 0)
                p.applyPendingInput();
            break;
        }
        }
    }

    // The host, followed, starts and stops: every note ends. (A stop alone
    // would leave a note MIDI STEG played while the host stood still to end
    // with its gate, later.)
    p.applyPendingInput();
    host.set("vard", 1.0f);
    host.set("sn2_23", 0.0f);
    host.set("mode", 1.0f);
    host.playHead = snurk::test::FakePlayHead {};
    const int last = std::min(512, maxBlock);
    for (int i = 0; i < 3; ++i) {
        host.playHead.playing = i == 0;
        const size_t before = host.captured.size();
        host.runBlock(last);
        checkBlock(host, before, last);
    }

    SNURK_FUZZ_CHECK(host.allocationsInProcess == 0,
                     std::to_string(host.allocationsInProcess) + " allocations inside processBlock");
    snurk::fuzz::checkParameters(p);
    std::vector<snurk::fuzz::NoteEvent> notes;
    notes.reserve(host.captured.size());
    for (const auto& e : host.captured)
        notes.push_back({ { e.bytes[0], e.bytes[1], e.bytes[2] } });
    snurk::fuzz::checkNotesClosed(notes);
    return 0;
}
