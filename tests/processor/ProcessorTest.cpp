// The processor as a host sees it: its parameters, buses, blocks and state.

#include "host/AllocationCounter.h"
#include "host/HostFixture.h"

#include "engine/DeepTable.h"
#include "processor/ParameterCatalogue.h"

#include <gtest/gtest.h>

using namespace snurk;
using namespace snurk::test;

namespace {

// Fetches a parameter by its place in the host's list. The cast result is dereferenced at once, so
// the index must lie inside the list and the entry must be a RangedAudioParameter.
juce::RangedAudioParameter& param(SnurkProcessor& p, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*>(p.getParameters()[index]);
}

// Takes a value in the parameter's own range. JUCE's getText wants the normalised form, so the
// value is converted first; 64 is the longest text asked for.
std::string textAt(juce::RangedAudioParameter& p, float value)
{
    return p.getText(p.convertTo0to1(value), 64).toStdString();
}

} // namespace

// Pins the order as well as the IDs, since a host may address parameters by index. In the table
// the entries up to index 138 carry version hint 1, and the sn2_ block follows with hint 2: sn2_n
// sits at 139 + n, so sn2_34 is at 173 and sn2_180 at 319, the last of 320.
TEST(Parameters, HostSeesTheCatalogueInOrder)
{
    SnurkProcessor p;
    const auto& params = p.getParameters();
    ASSERT_EQ(params.size(), 320);

    struct Case { int index; const char* id; const char* name; int version; };
    const Case cases[] = {
        { 0, "a1", "A 1", 1 }, { 5, "on1", "STEG 1 PA", 1 }, { 95, "k12", "KABEL 12", 1 },
        { 96, "mode", "MODE", 1 }, { 119, "kall", "KALLSTART", 1 }, { 120, "destA", "A UT", 1 },
        { 138, "clockDepth", "CLOCK DEPTH", 1 }, { 139, "sn2_0", "Direction 0", 2 },
        { 173, "sn2_34", "Chance 34", 2 }, { 319, "sn2_180", "A notes only 180", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto& r = param(p, c.index);
        EXPECT_EQ(r.getParameterID().toStdString(), c.id);
        EXPECT_EQ(r.getName(100).toStdString(), c.name);
        EXPECT_EQ(r.getParameterIndex(), c.index);
        EXPECT_EQ(r.getVersionHint(), c.version);
    }
    // The table above only samples the list, but these traits must hold for every parameter. The
    // loop also proves the cast that param() relies on for all 320 entries.
    for (auto* raw : params) {
        auto* r = dynamic_cast<juce::RangedAudioParameter*>(raw);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isAutomatable());
        EXPECT_FALSE(r->isMetaParameter());
        EXPECT_FALSE(r->isOrientationInverted());
        EXPECT_TRUE(r->getLabel().isEmpty());
        EXPECT_EQ(r->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST(Parameters, RangesDefaultsAndTexts)
{
    SnurkProcessor p;
    struct Case { const char* id; float value; const char* text; };
    // The tid texts fit a factor of 2^(2v - 1): 0.25 gives 2^-0.5 = 0.707, shown as 0.71x, 0.5
    // gives 1.00x and 1.0 gives 2.00x. The duty and slap texts are percentages without a sign, so
    // 0.333 reads 33.
    const Case texts[] = {
        { "tid1", 0.25f, "0.71x" }, { "tid12", 0.5f, "1.00x" }, { "tid3", 1.0f, "2.00x" },
        { "duty", 0.333f, "33" }, { "slap4", 0.5f, "50" }, { "clockDepth", 1.0f, "100" },
        { "mode", 1.0f, "b 3x12 KONTINUERLIGT" }, { "mode", 3.0f, "d 1x24 STEGAT" },
        { "reset", 12.0f, "12" }, { "k2", 1.0f, "STEP IN" }, { "destC", 4.0f, "Velocity" },
        { "vaxelB", 0.0f, "LÅST" }, { "vaxelC", 7.0f, "3:2" }, { "ctill", 3.0f, "/2-VOLT" },
        { "grund", 48.0f, "48" }, { "sn2_2", -11.0f, "-11" }, { "sn2_130", 16383.0f, "16383" },
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.id);
        auto* r = p.parameters().getParameter(c.id);
        ASSERT_NE(r, nullptr);
        // The expected texts hold letters outside ASCII, as in LÅST, so they go through fromUTF8
        // and not the plain char constructor.
        EXPECT_EQ(textAt(*r, c.value), juce::String::fromUTF8(c.text).toStdString());
    }

    // defaults of a fresh instance, as values in their own ranges
    struct Default { const char* id; float value; };
    const Default defaults[] = {
        { "mode", 1 }, { "synk", 1 }, { "vard", 1 }, { "tidLas", 1 }, { "on1", 1 }, { "on12", 1 },
        { "t1", 0 }, { "t12", 0 }, { "c7", 0.7f }, { "speed", 0.7f }, { "ccB", 74 }, { "destC", 4 },
        { "trigkanal", 10 }, { "pulseNote", 60 }, { "sn2_15", 1 }, { "sn2_22", 23 }, { "sn2_122", -1 },
        { "sn2_134", 1 }, { "sn2_141", 8 }, { "sn2_152", 50 }, { "sn2_179", 90 },
    };
    for (const Default& d : defaults) {
        SCOPED_TRACE(d.id);
        auto* r = p.parameters().getParameter(d.id);
        // Two sources must agree: the default the parameter declares, converted from 0 to 1 into
        // its own range, and the live raw value of a new instance, which is already in that range.
        EXPECT_NEAR(r->convertFrom0to1(r->getDefaultValue()), d.value, 1e-6);
        EXPECT_NEAR(p.parameters().getRawParameterValue(d.id)->load(), d.value, 1e-6);
    }
    EXPECT_EQ(p.parameters().getParameter("mode")->getCurrentValueAsText(), "b 3x12 KONTINUERLIGT");

    // out-of-range values are held to the range
    auto* trig = p.parameters().getParameter("trignot");
    EXPECT_EQ(trig->convertFrom0to1(trig->convertTo0to1(115.0f)), 115.0f);
    EXPECT_EQ(trig->convertFrom0to1(trig->convertTo0to1(116.0f)), 115.0f);
    auto* grund = p.parameters().getParameter("grund");
    EXPECT_EQ(grund->convertFrom0to1(grund->convertTo0to1(10.0f)), 24.0f);
    EXPECT_EQ(grund->convertFrom0to1(grund->convertTo0to1(200.0f)), 96.0f);
    auto* seed = p.parameters().getParameter("sn2_15");
    EXPECT_EQ(seed->convertFrom0to1(0.0f), 1.0f);   // the seed never reaches 0

    // a typed text is understood
    auto* duty = p.parameters().getParameter("duty");
    // getValueForText returns a normalised value, so it is converted back before comparing. The
    // text is read in the unit on display: 25 means 25 percent, or 0.25.
    EXPECT_NEAR(duty->convertFrom0to1(duty->getValueForText("25")), 0.25f, 1e-6);
    auto* tid = p.parameters().getParameter("tid1");
    EXPECT_NEAR(tid->convertFrom0to1(tid->getValueForText("2.00x")), 1.0f, 1e-6);
}

TEST(Processor, PlugInFacts)
{
    SnurkProcessor p;
    EXPECT_EQ(p.getName(), "SNURK");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(p.getLatencySamples(), 0);
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_TRUE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_EQ(p.getBusCount(true), 0);
    ASSERT_EQ(p.getBusCount(false), 1);
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(p.getBus(false, 0)->isEnabledByDefault());
    EXPECT_GE(p.getNumPrograms(), 1);
    for (int i = 0; i < p.getNumPrograms(); ++i)
        EXPECT_FALSE(p.getProgramName(i).isEmpty());
    EXPECT_EQ(p.getCurrentProgram(), 0);
}

TEST(Processor, BusLayouts)
{
    SnurkProcessor p;
    auto layoutOf = [](const juce::AudioChannelSet& out) {
        juce::AudioProcessor::BusesLayout l;
        l.outputBuses.add(out);
        return l;
    };
    EXPECT_TRUE(p.checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::mono())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::quadraphonic())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::discreteChannels(4))));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::create5point1())));

    auto withInput = layoutOf(juce::AudioChannelSet::stereo());
    // The stereo output alone passes above, so a refusal here can only come from the added input
    // bus.
    withInput.inputBuses.add(juce::AudioChannelSet::stereo());
    EXPECT_FALSE(p.checkBusesLayoutSupported(withInput));

    EXPECT_TRUE(p.setBusesLayout(layoutOf(juce::AudioChannelSet::mono())));
    EXPECT_EQ(p.getTotalNumOutputChannels(), 1);
    // A refused layout must leave the previous one standing, which is why the output count is
    // still 1, from mono.
    EXPECT_FALSE(p.setBusesLayout(layoutOf(juce::AudioChannelSet::quadraphonic())));
    EXPECT_EQ(p.getTotalNumOutputChannels(), 1);
}

// A host may send an empty block. It has no sample at which an event could be placed, so the
// processor must return without using up pending requests or moving its clock.
TEST(Processor, ZeroSampleBlockReturnsNothing)
{
    HostFixture host;
    host.playHead.playing = true;
    juce::MidiBuffer in;
    in.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    host.runBlock(0, in);
    EXPECT_TRUE(host.lastBlockMidi().isEmpty());
    // A new instance starts with a resync pending. It must still read 1 here, or the first real
    // block would miss it.
    EXPECT_EQ(host.processor().shared().resyncRequest.load(), 1);  // state untouched
    EXPECT_DOUBLE_EQ(host.processor().blockLoop().fifo().baseTick, 0.0);
}

// Runs the same input stopped and playing. The incoming events use channels 3 and 5, so anything
// that leaks through can be told from the sequencer's own output by its channel.
TEST(Processor, AudioIsSilenceAndIncomingMidiIsNotPassedOn)
{
    for (bool playing : { false, true }) {
        HostFixture host;
        host.playHead.playing = playing;
        host.set("keyboard", 1.0f);         // incoming notes are used, but not passed on
        host.set("sn2_19", 1.0f);
        for (int block = 0; block < 8; ++block) {
            juce::MidiBuffer in;
            in.addEvent(juce::MidiMessage::noteOn(3, 60 + block, 0.8f), block);
            in.addEvent(juce::MidiMessage::noteOff(3, 60 + block), 100);
            in.addEvent(juce::MidiMessage::controllerEvent(5, 74, 20), 7);
            in.addEvent(juce::MidiMessage::midiClock(), 9);
            in.addEvent(juce::MidiMessage::midiStart(), 9);
            host.runBlock(256, in);
        }
        for (const auto& e : host.captured) {
            // MIDI clock and start are one byte long, so a length of 3 for every captured event
            // rules them out without decoding the status.
            EXPECT_EQ(e.bytes.size(), 3u);
            // The low four bits of a status byte count channels from 0, so channel 3 reads as 2
            // and channel 5 as 4.
            EXPECT_NE(e.status() & 0x0F, 2) << "channel 3 came through";
            EXPECT_NE(e.status() & 0x0F, 4) << "channel 5 came through";
        }
        // Stopped, nothing at all may come out. Playing, the sequencer's own events must appear,
        // or the loop above would have checked an empty list.
        EXPECT_EQ(host.captured.empty(), !playing);
    }
}

// The values are set first, one block is run to pick them up, and only then are the block loop's
// copies read. Row positions count from 0, so a3 lands in a[2]; sn2_16 goes to the deep table and
// not to the snapshot.
TEST(Processor, AutomationReachesTheSnapshot)
{
    HostFixture host;
    host.set("a3", 0.9f);
    host.set("sn2_16", 2.0f);
    host.set("langdC", 5.0f);
    host.runBlock(64);
    EXPECT_FLOAT_EQ(host.processor().blockLoop().snapshot().a[2], 0.9f);
    EXPECT_EQ(host.processor().blockLoop().snapshot().lengthC, 5);
    EXPECT_EQ(host.processor().blockLoop().deep()[deep::scale], 2);
}

// While a bulk write is open, parameters may be half changed, so a block that falls inside must
// send nothing and keep the earlier snapshot and tempo. The block after it catches up with both.
TEST(Processor, BlockOverlappingABulkWriteIsDropped)
{
    HostFixture host;
    // Gives the loop a complete snapshot first, with a1 at 0.5 and a tempo of 120, so the checks
    // inside the write have old values to find.
    host.runBlock(128);
    {
        SharedState::BulkWrite bulk(host.processor().shared());
        host.set("a1", 0.1f);
        host.playHead.bpm = 90.0;
        juce::MidiBuffer in;
        in.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        host.runBlock(128, in);
        EXPECT_TRUE(host.lastBlockMidi().isEmpty());
        EXPECT_FLOAT_EQ(host.processor().blockLoop().snapshot().a[0], 0.5f);
        EXPECT_DOUBLE_EQ(host.processor().shared().publishedTempo.load(), 120.0);
    }
    host.runBlock(128);
    EXPECT_FLOAT_EQ(host.processor().blockLoop().snapshot().a[0], 0.1f);
    EXPECT_DOUBLE_EQ(host.processor().shared().publishedTempo.load(), 90.0);
}

// The last tempo from the host must survive the play head going away, first through the fixture's
// switch and then with no play head object at all. Starting from 150 keeps the result apart from
// the fixture's usual 120.
TEST(Processor, NoPlayHeadRunsOnItsOwnTempo)
{
    HostFixture host;
    host.playHead.bpm = 150.0;
    host.runBlock(64);
    EXPECT_DOUBLE_EQ(host.processor().shared().publishedTempo.load(), 150.0);
    host.playHead.present = false;        // the last known tempo stays
    host.runBlock(64);
    EXPECT_DOUBLE_EQ(host.processor().shared().publishedTempo.load(), 150.0);
    EXPECT_FALSE(host.processor().blockLoop().hostWasPlaying);

    host.processor().setPlayHead(nullptr);
    host.runBlock(64);
    EXPECT_DOUBLE_EQ(host.processor().shared().publishedTempo.load(), 150.0);
}

TEST(Processor, EditorScaleProperty)
{
    SnurkProcessor p;
    EXPECT_DOUBLE_EQ(p.getEditorScale(), 0.85);
    p.setEditorScale(1.25);
    EXPECT_DOUBLE_EQ(p.getEditorScale(), 1.25);
}

TEST(State, RoundTripKeepsParametersScaleAndControllerMap)
{
    SnurkProcessor a;
    a.parameters().getParameter("a5")->setValueNotifyingHost(0.123f);
    auto* mode = a.parameters().getParameter("mode");
    mode->setValueNotifyingHost(mode->convertTo0to1(4.0f));
    auto* cents = a.parameters().getParameter("sn2_110");
    cents->setValueNotifyingHost(cents->convertTo0to1(-37.0f));
    a.setEditorScale(1.1);
    a.shared().ccMap[20].store(98);

    juce::MemoryBlock saved;
    a.getStateInformation(saved);

    SnurkProcessor b;
    b.setStateInformation(saved.getData(), int(saved.getSize()));
    // Compared exactly and without a tolerance: the saved text must carry enough digits to give
    // back the same normalised float.
    for (int i = 0; i < kNumParams; ++i)
        EXPECT_EQ(b.getParameters()[i]->getValue(), a.getParameters()[i]->getValue()) << i;
    EXPECT_DOUBLE_EQ(b.getEditorScale(), 1.1);
    EXPECT_EQ(b.shared().ccMap[20].load(), 98);
    EXPECT_EQ(b.shared().ccMap[21].load(), -1);
    EXPECT_EQ(b.shared().resyncRequest.load(), 1);
    EXPECT_EQ(b.shared().presetChangeCounter.load() % 2, 0u);
    EXPECT_EQ(b.currentPresetIndex, -1);
}

// Each bad block is derived from a good one or framed like one, so that it fails at one stage: a
// missing text, the magic, the text length, the root tag or the XML syntax. Rejection has to come
// before any change begins.
TEST(State, ForeignDataChangesNothing)
{
    SnurkProcessor p;
    p.parameters().getParameter("b2")->setValueNotifyingHost(0.3f);
    juce::MemoryBlock good;
    p.getStateInformation(good);

    std::vector<juce::MemoryBlock> bad;
    bad.emplace_back(good.getData(), 8);                  // header only
    juce::MemoryBlock wrongMagic(good);
    static_cast<char*>(wrongMagic.getData())[0] ^= 0x55;
    bad.push_back(wrongMagic);
    juce::MemoryBlock zeroLength(good);
    for (int i = 4; i < 8; ++i) static_cast<char*>(zeroLength.getData())[i] = 0;
    bad.push_back(zeroLength);
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("OTHER"), otherRoot);
    bad.push_back(otherRoot);
    juce::MemoryBlock notXml;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("SNURK"), notXml);
    // The text starts at byte 8, so this spoils the character after the opening bracket and the
    // XML no longer parses.
    static_cast<char*>(notXml.getData())[9] = '#';
    bad.push_back(notXml);

    SnurkProcessor q;
    q.setStateInformation(good.getData(), int(good.getSize()));
    for (const auto& b : bad) {
        // A rejected block must not even open and close a write, which would move the counter. The
        // resync request is cleared to 0 so that a new one would show.
        const uint32_t counter = q.shared().presetChangeCounter.load();
        q.shared().resyncRequest.store(0);
        q.setStateInformation(b.getData(), int(b.getSize()));
        EXPECT_EQ(q.shared().presetChangeCounter.load(), counter);
        EXPECT_EQ(q.shared().resyncRequest.load(), 0);
        EXPECT_FLOAT_EQ(q.parameters().getRawParameterValue("b2")->load(), 0.3f);
    }
}

// Taking memory can hold up an audio thread for an unbounded time, so the count must stay at zero
// across very different block sizes. The checks at the end demand events and a moving step clock,
// because zero would mean little if nothing had played.
TEST(RealtimeSafety, ProcessBlockNeverAllocates)
{
    HostFixture host(48000.0, 4096);
    host.playHead.playing = true;
    // a busy step engine: per-step time, drag, swing, a random order, gears
    host.set("tidPa", 1.0f);
    host.set("tid3", 0.9f);
    host.set("slapPa", 1.0f);
    host.set("slap2", 0.7f);
    host.set("vaxelB", 8.0f);
    host.set("vaxelC", 2.0f);
    host.set("kryp", 0.5f);
    host.set("sn2_1", 60.0f);
    host.set("sn2_0", 3.0f);
    host.set("sn2_178", 0.0f);
    host.runBlock(512);   // the first block takes the reserved buffer
    juce::MidiBuffer in;
    // The same input goes into each block, so for the blocks of 1 and 0 samples its positions 3
    // and 4 lie beyond the end.
    in.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 3);
    in.addEvent(juce::MidiMessage::controllerEvent(1, 7, 20), 4);

    host.allocationsInProcess = 0;
    for (int n : { 1, 17, 512, 4096, 333, 0, 4096, 4096, 4096, 4096 }) {
        host.set("a1", float(n % 7) / 7.0f);
        host.runBlock(n, in);
    }
    EXPECT_EQ(host.allocationsInProcess, 0);
    EXPECT_GT(host.captured.size(), 5u);
    EXPECT_TRUE(host.processor().blockLoop().stepClock().running);
    EXPECT_GT(host.processor().blockLoop().stepClock().step, 0);
}

// Checks the measuring tool itself: if the counter missed allocations, the zero counts in the
// other tests would pass for the wrong reason.
TEST(RealtimeSafety, AllocationCounterSeesAllocations)
{
    // what an audio thread must not do: a JUCE container growing
    CountAllocations count;
    juce::Array<int> grows;
    grows.add(1);
    std::vector<int> alsoGrows(100, 1);
    EXPECT_GE(count.count(), 2);
    // Using both results, 1 + 1 = 2, helps keep the containers from being optimised away together
    // with their allocations.
    EXPECT_EQ(grows[0] + alsoGrows[99], 2);
}

// At 120 BPM and 48000 Hz a beat is 24000 samples and a step a quarter of that, 6000. The test
// moves through the steps by sample count and reads the published values after each stretch.
TEST(Published, ValuesFollowTheRunningSequencer)
{
    HostFixture host(48000.0, 1000);
    host.set("vaxelB", 8.0f);        // 2:1
    host.set("vaxelC", 4.0f);        // 1:2
    host.set("duty", 0.0f);          // gate of 180 samples
    host.playHead.playing = true;
    auto& shared = host.processor().shared();

    host.runBlock(100);              // inside step 1's gate
    EXPECT_EQ(shared.publishedRunning.load(), 1);
    EXPECT_EQ(shared.publishedStep.load(), 0);
    EXPECT_EQ(shared.publishedGate.load(), 1);
    EXPECT_DOUBLE_EQ(shared.publishedTempo.load(), 120.0);

    // Ends at sample 1000, past the gate that closed at 180 but well before the next step at 6000.
    host.run(900, 100);              // gate closed, still step 1
    EXPECT_EQ(shared.publishedGate.load(), 0);
    EXPECT_EQ(shared.publishedStep.load(), 0);

    // Ends at sample 19000. Steps began at 0, 6000, 12000 and 18000, so the index is 3; row B has
    // moved 3 x 2 = 6 and row C 3 / 2 = 1, rounded down.
    host.run(6000 * 3, 1000);        // steps 2, 3, 4 begun
    EXPECT_EQ(shared.publishedStep.load(), 3);
    EXPECT_EQ(shared.publishedPosB.load(), 6);   // two row steps per main step
    EXPECT_EQ(shared.publishedPosC.load(), 1);   // one per two

    host.set("vaxelB", 0.0f);        // LÅST: row B shows the main step
    host.runBlock(1);
    EXPECT_EQ(shared.publishedPosB.load(), 3);

    host.playHead.playing = false;
    host.runBlock(100);
    EXPECT_EQ(shared.publishedRunning.load(), 0);
    // Stopped is shown as -1, because 0 already stands for the first step.
    EXPECT_EQ(shared.publishedStep.load(), -1);
    EXPECT_EQ(shared.publishedGate.load(), 0);

    host.playHead.bpm = 97.0;
    host.runBlock(100);
    EXPECT_DOUBLE_EQ(shared.publishedTempo.load(), 97.0);
}

TEST(RealtimeSafety, HeavyPatchFloodPanicAndInputNeverAllocate)
{
    HostFixture host(48000.0, 4096);
    host.playHead.playing = true;
    // Loads all twelve steps. The last line spreads sn2_106 to sn2_117 from 9 - 50 = -41 up to 108
    // - 50 = 58, so no two steps share a value there.
    for (int k = 1; k <= 12; ++k) {
        host.set(("sn2_" + std::to_string(45 + k)).c_str(), 8.0f);        // ratchets 8
        host.set(("t" + std::to_string(k)).c_str(), 1.0f);
        host.set(("sn2_" + std::to_string(105 + k)).c_str(), float(k * 9 - 50));
    }
    for (auto [id, v] : { std::pair { "sn2_18", 5.0f }, { "sn2_20", 1.0f }, { "destB", 2.0f }, { "sn2_127", 1.0f },
                          { "destC", 2.0f }, { "sn2_128", 2.0f }, { "destAB", 3.0f }, { "sn2_123", 20.0f },
                          { "multi", 1.0f }, { "portA", 0.3f }, { "keyboard", 1.0f }, { "sn2_19", 1.0f },
                          { "sn2_25", 2.0f }, { "kall", 0.6f }, { "kryp", 0.4f } })
        host.set(id, v);
    // Learning is requested before the warm-up block, which carries no input, so the first
    // controller message, number 11, arrives while allocations are being counted.
    host.processor().learnParameter(pDuty);
    host.runBlock(512);

    host.allocationsInProcess = 0;
    juce::MidiBuffer in;
    for (int i = 0; i < 40; ++i)
        in.addEvent(juce::MidiMessage::noteOn(1, 40 + i, 0.5f), i * 7);
    in.addEvent(juce::MidiMessage::controllerEvent(1, 11, 99), 5);
    for (int block = 0; block < 60; ++block) {
        if (block == 20) {                   // a flood: 2000 steps per second
            host.set("synk", 0.0f);
            host.set("x2", 10.0f);
        }
        if (block == 40)
            host.processor().shared().panicRequest.store(1);
        // Alternating 777 and 4096 samples keeps step edges from falling at the same place in each
        // block. The 40 blocks from the flood onwards hold 97460 samples, about 2 seconds, or some
        // 4000 steps at the flood's rate.
        host.runBlock(block % 2 ? 4096 : 777, in);
    }
    EXPECT_EQ(host.allocationsInProcess, 0);
    EXPECT_GT(host.captured.size(), 4000u);
}

TEST(RealtimeSafety, WornMachineNeverAllocates)
{
    HostFixture host(48000.0, 2048);
    host.playHead.playing = true;
    for (int row = 5; row <= 13; ++row)
        host.set(("sn2_" + std::to_string(row)).c_str(), 100.0f);
    host.set("sn2_14", 2.0f);
    host.set("kryp", 1.0f);
    host.set("kall", 1.0f);
    // Each slot takes five rows from 148 on, so slot 5 starts at 173. Four rows are set and row +
    // 4 keeps its default. For slot 5 the values are 6, 5 + 0 = 5, 15 % 15 = 0 and 6.
    for (int slot = 0; slot < 6; ++slot) {
        const int row = 148 + 5 * slot;
        host.set(("sn2_" + std::to_string(row)).c_str(), float(1 + slot));
        host.set(("sn2_" + std::to_string(row + 1)).c_str(), float(5 + slot % 5));
        host.set(("sn2_" + std::to_string(row + 2)).c_str(), float(slot * 3 % 15));
        host.set(("sn2_" + std::to_string(row + 3)).c_str(), float(1 + slot));
    }
    host.runBlock(512);
    host.allocationsInProcess = 0;
    // Three seconds hold 24 steps of 6000 samples at 120 BPM, so asking for more than 20 events
    // proves that the engine really played.
    host.run(48000 * 3, 2048);
    EXPECT_EQ(host.allocationsInProcess, 0);
    EXPECT_GT(host.captured.size(), 20u);
}
