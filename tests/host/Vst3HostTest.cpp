// Loads the built SNURK-DEMO.vst3 bundle through JUCE's own VST3 hosting and
// checks what a host and the standard plug-in validators look at.

#include "presets/FactoryPresets.h"
#include "processor/OfflinePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>

#ifndef SNURK_VST3_BUNDLE
#error "SNURK_VST3_BUNDLE must name the built bundle"
#endif

namespace {

// a host that plays at 120 BPM unless told otherwise
struct HostPlayHead : snurk::OfflinePlayHead {
    HostPlayHead() { playing = true; }
};

class Vst3Host : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, SNURK_VST3_BUNDLE);
        ASSERT_EQ(found.size(), 1) << "bundle " << SNURK_VST3_BUNDLE;
        description = new juce::PluginDescription(*found[0]);
    }

    static void TearDownTestSuite()
    {
        delete description;
        description = nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription(*description, rate, block, error);
        EXPECT_NE(instance, nullptr) << error;
        if (instance != nullptr)
            instance->setPlayHead(&playHead);
        return instance;
    }

    // the parameters the plug-in itself declares: the VST3 wrapper adds its own
    // bypass parameter, a program parameter after them (the factory programs)
    // and the non-automatable parameters through which a VST3 host delivers
    // MIDI controllers
    static std::vector<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& p)
    {
        std::vector<juce::AudioProcessorParameter*> own;
        for (auto* param : p.getParameters())
            if (param->isAutomatable() && param != p.getBypassParameter())
                own.push_back(param);
        if (own.size() > 320 && own[320]->getName(100) == "Program")
            own.erase(own.begin() + 320);
        return own;
    }

    // Runs blocks of the given sizes and returns the events produced.
    static int runBlocks(juce::AudioPluginInstance& p, std::initializer_list<int> sizes, HostPlayHead& head, double rate)
    {
        int events = 0;
        for (int n : sizes) {
            juce::AudioBuffer<float> audio(2, std::max(n, 1));
            audio.clear();
            juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, n);
            juce::MidiBuffer midi;
            p.processBlock(view, midi);
            events += midi.getNumEvents();
            for (int ch = 0; ch < view.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    EXPECT_EQ(view.getSample(ch, i), 0.0f);
            head.ppq += n * head.bpm / (60.0 * rate);
        }
        return events;
    }

    // What the host saves holds the component's state (the plug-in's own
    // bytes with the wrapper's trailer) in base64 under "IComponent".
    static juce::MemoryBlock componentState(const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize())))
            if (auto* child = xml->getChildByName("IComponent"))
                component.fromBase64Encoding(child->getAllSubText());
        return component;
    }

    static juce::MemoryBlock withComponentState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& component)
    {
        juce::MemoryBlock result;
        const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), int(hostState.getSize()));
        if (auto* child = xml != nullptr ? xml->getChildByName("IComponent") : nullptr) {
            child->deleteAllTextElements();
            child->addTextElement(component.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary(*xml, result);
        }
        return result;
    }

    // What the instrument itself holds, read from the state it saves: the
    // program it reports as applied and every parameter in its own range.
    struct Instrument {
        int presetIndex = -2;
        std::map<juce::String, double> values;
    };

    static Instrument instrument(juce::AudioPluginInstance& p)
    {
        juce::MemoryBlock hostState;
        p.getStateInformation(hostState);
        const auto component = componentState(hostState);
        Instrument held;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary(component.getData(), int(component.getSize()))) {
            held.presetIndex = xml->getIntAttribute("presetIndex", -2);
            for (auto* param : xml->getChildWithTagNameIterator("PARAM"))
                held.values[param->getStringAttribute("id")] = param->getDoubleAttribute("value");
        }
        return held;
    }

    static void expectHolds(juce::AudioPluginInstance& p, const Instrument& expected, const std::string& what)
    {
        const auto held = instrument(p);
        EXPECT_EQ(held.presetIndex, expected.presetIndex) << what;
        ASSERT_EQ(held.values.size(), expected.values.size()) << what;
        for (const auto& [id, value] : expected.values)
            ASSERT_NEAR(held.values.at(id), value, 1e-6) << what << ": " << id;
    }

    // the parameters a factory program writes: speed, reset, duty and row A
    static void expectProgram(juce::AudioPluginInstance& p, int program, const std::string& what)
    {
        const auto& entry = snurk::factoryPresets()[size_t(program)];
        const auto held = instrument(p);
        EXPECT_EQ(held.presetIndex, program) << what;
        std::vector<std::pair<juce::String, double>> expected { { "speed", (entry.speedIndex + 0.5) * 0.125 },
                                                                { "reset", entry.resetStep },
                                                                { "duty", entry.duty } };
        for (int j = 0; j < snurk::kSteps; ++j)
            expected.emplace_back("a" + juce::String(j + 1), juce::jlimit(0.0f, 1.0f, entry.stepA[size_t(j)] / 24.0f + 0.5f));
        for (const auto& [id, value] : expected)
            EXPECT_NEAR(held.values.count(id) != 0 ? held.values.at(id) : -1.0, value, 1e-6) << what << ": " << id;
    }

    HostPlayHead playHead;
    static juce::PluginDescription* description;
};

juce::PluginDescription* Vst3Host::description = nullptr;

} // namespace

TEST_F(Vst3Host, DescribesItself)
{
    EXPECT_EQ(description->name, "SNURK-DEMO");
    EXPECT_EQ(description->manufacturerName, "volthamn");
    EXPECT_EQ(description->version, "2.1.0");
    EXPECT_EQ(description->category, "Instrument|Synth");
    EXPECT_TRUE(description->isInstrument);
    EXPECT_EQ(description->pluginFormatName, "VST3");
    EXPECT_EQ(description->numInputChannels, 0);
    EXPECT_EQ(description->numOutputChannels, 2);
}

TEST_F(Vst3Host, ParametersNamesAndTexts)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->acceptsMidi());
    EXPECT_TRUE(p->producesMidi());
    EXPECT_EQ(p->getLatencySamples(), 0);
    EXPECT_EQ(p->getTailLengthSeconds(), 0.0);

    const auto own = ownParameters(*p);
    ASSERT_EQ(own.size(), 320u);
    struct Case { int index; const char* name; };
    for (const Case& c : { Case { 0, "A 1" }, Case { 5, "STEG 1 PA" }, Case { 95, "KABEL 12" },
                           Case { 96, "MODE" }, Case { 108, "FOLJ DAW" }, Case { 139, "Direction 0" },
                           Case { 173, "Chance 34" }, Case { 319, "A notes only 180" } })
        EXPECT_EQ(own[size_t(c.index)]->getName(100), c.name) << c.index;

    auto* tid1 = own[6];
    EXPECT_EQ(tid1->getName(100), "TID 1");
    EXPECT_EQ(tid1->getText(0.25f, 32), "0.71x");
    EXPECT_EQ(own[104]->getText(0.333f, 32), "33");      // DUTY
    EXPECT_EQ(own[96]->getCurrentValueAsText(), "b 3x12 KONTINUERLIGT");

    ASSERT_EQ(p->getNumPrograms(), 1024);
    for (int i = 0; i < p->getNumPrograms(); ++i)
        EXPECT_FALSE(p->getProgramName(i).isEmpty()) << "program " << i;
    EXPECT_EQ(p->getProgramName(0), juce::String::fromUTF8("MINIMAL \xc2\xb7 Dimbig grusan"));
    EXPECT_EQ(p->getProgramName(1023), juce::String::fromUTF8("Orbit \xc2\xb7 Orbit / Sista turen II"));
}

TEST_F(Vst3Host, BlocksOfEverySizeAndRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 }) {
        SCOPED_TRACE(rate);
        auto p = load(rate, 8192);
        ASSERT_NE(p, nullptr);
        p->prepareToPlay(rate, 8192);
        playHead.ppq = 0.0;
        runBlocks(*p, { 1, 2, 17, 64, 511, 512, 4096, 8192, 3, 1000 }, playHead, rate);
        p->releaseResources();
    }
}

// A host that counts its position in coarse ticks (960 per beat) hears the
// steps on exactly the samples an exact host does, through the VST3 wrapper.
TEST_F(Vst3Host, StepsOnTheExactSamplesUnderACoarseHost)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    std::vector<std::vector<int64_t>> onsets;
    for (double ticks : { 0.0, 960.0 }) {
        auto p = load(rate, block);
        ASSERT_NE(p, nullptr);
        p->prepareToPlay(rate, block);
        playHead.bpm = 123.0;
        playHead.ppq = 0.0;
        playHead.ticksPerBeat = ticks;
        std::vector<int64_t> starts;
        for (int64_t done = 0; done < int64_t(rate) * 8; done += block) {
            juce::AudioBuffer<float> audio(2, block);
            audio.clear();
            juce::MidiBuffer midi;
            p->processBlock(audio, midi);
            for (const auto event : midi)
                if (event.getMessage().isNoteOn())
                    starts.push_back(done + event.samplePosition);
            playHead.ppq += block * playHead.bpm / (60.0 * rate);
        }
        p->releaseResources();
        onsets.push_back(starts);
    }
    // sixteenths at 123 BPM: 5378.05 samples apart, rounded to each sample
    ASSERT_EQ(onsets[0].size(), 66u);
    for (size_t k = 0; k < onsets[0].size(); ++k)
        EXPECT_NEAR(double(onsets[0][k]), double(k) * 60.0 / 123.0 / 4.0 * rate, 1.0) << k;
    EXPECT_EQ(onsets[1], onsets[0]);
}

TEST_F(Vst3Host, ZeroSampleBlockCarriesParameterChanges)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    p->prepareToPlay(48000.0, 512);
    auto* a1 = ownParameters(*p)[0];
    a1->setValueNotifyingHost(0.25f);
    EXPECT_EQ(runBlocks(*p, { 0 }, playHead, 48000.0), 0);

    // a block of 0 samples only carries the change: no events, and the value
    // holds in the plug-in's saved state
    juce::MemoryBlock state;
    p->getStateInformation(state);
    auto second = load();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), int(state.getSize()));
    EXPECT_NEAR(ownParameters(*second)[0]->getValue(), 0.25f, 1e-6);
}

TEST_F(Vst3Host, ProcessesOnAnotherThreadSuspendsAndResumes)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    p->prepareToPlay(44100.0, 1024);

    std::thread audio([&] { runBlocks(*p, { 1024, 1024, 256, 7 }, playHead, 44100.0); });
    audio.join();

    p->releaseResources();                      // suspend
    p->prepareToPlay(96000.0, 256);             // resume at another rate
    std::thread again([&] { runBlocks(*p, { 256, 256, 1 }, playHead, 96000.0); });
    again.join();
    p->releaseResources();
}

TEST_F(Vst3Host, BusLayoutsAndDefaultRestore)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    const auto defaultLayout = p->getBusesLayout();
    EXPECT_EQ(defaultLayout.getMainOutputChannelSet(), juce::AudioChannelSet::stereo());

    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add(juce::AudioChannelSet::mono());
    EXPECT_TRUE(p->setBusesLayout(mono));
    EXPECT_EQ(p->getMainBusNumOutputChannels(), 1);

    juce::AudioProcessor::BusesLayout quad;
    quad.outputBuses.add(juce::AudioChannelSet::quadraphonic());
    EXPECT_FALSE(p->setBusesLayout(quad));

    EXPECT_TRUE(p->setBusesLayout(defaultLayout));
    EXPECT_EQ(p->getBusesLayout(), defaultLayout);
    p->prepareToPlay(48000.0, 512);
    runBlocks(*p, { 512 }, playHead, 48000.0);
    p->releaseResources();
}

TEST_F(Vst3Host, StateRoundTrip)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    auto own = ownParameters(*p);
    own[2]->setValueNotifyingHost(0.9f);          // C 1
    own[96]->setValueNotifyingHost(0.8f);         // MODE
    own[139 + 15]->setValueNotifyingHost(0.5f);   // Seed
    juce::MemoryBlock state;
    p->getStateInformation(state);
    ASSERT_GT(state.getSize(), 8u);

    auto q = load();
    ASSERT_NE(q, nullptr);
    q->setStateInformation(state.getData(), int(state.getSize()));
    auto back = ownParameters(*q);
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_NEAR(back[i]->getValue(), own[i]->getValue(), 1e-6) << i;

    q->prepareToPlay(48000.0, 512);
    runBlocks(*q, { 512, 512 }, playHead, 48000.0);
    q->releaseResources();
}

TEST_F(Vst3Host, ChoosingAProgramAppliesIt)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(instrument(*p).presetIndex, -1);   // the host is told program 0 is current, but none is applied
    auto own = ownParameters(*p);

    struct Step { const char* what; int edited; int program; };   // edited: 0 A 1, 104 DUTY
    for (const Step& step : { Step { "the first program on a fresh instance", -1, 0 },
                              Step { "the first program again after an edit", 0, 0 },
                              Step { "another program", -1, 12 },
                              Step { "the current program after an edit", 104, 12 },
                              Step { "the current program unedited", -1, 12 },
                              Step { "the first program once more", -1, 0 } }) {
        if (step.edited >= 0)
            own[size_t(step.edited)]->setValueNotifyingHost(0.93f);
        p->setCurrentProgram(step.program);
        expectProgram(*p, step.program, step.what);
        EXPECT_EQ(p->getCurrentProgram(), step.program) << step.what;
    }
}

// Restoring a project applies no program by itself (the wrapper syncs the
// program value it reports without choosing it); choosing programs
// afterwards applies them, the one the restored state reports included.
TEST_F(Vst3Host, RestoredProjectKeepsItsValuesAndProgramsStillApply)
{
    for (int chosenBeforeSaving : { -1, 12 }) {
        SCOPED_TRACE(chosenBeforeSaving);
        auto source = load();
        ASSERT_NE(source, nullptr);
        if (chosenBeforeSaving >= 0)
            source->setCurrentProgram(chosenBeforeSaving);
        ownParameters(*source)[104]->setValueNotifyingHost(0.93f);   // DUTY
        const auto saved = instrument(*source);
        juce::MemoryBlock project;
        source->getStateInformation(project);

        auto p = load();
        ASSERT_NE(p, nullptr);
        p->setStateInformation(project.getData(), int(project.getSize()));
        expectHolds(*p, saved, "restored");

        const int reported = std::max(chosenBeforeSaving, 0);
        EXPECT_EQ(p->getCurrentProgram(), reported);
        for (int program : { reported, 31, reported }) {
            p->setCurrentProgram(program);
            expectProgram(*p, program, "chosen after the restore");
        }
    }
}

// A saved state ends in the wrapper's trailer: 8 zero bytes, its private data
// (a value tree), the data's size as a 64-bit number and "JUCEPrivateData".
// A project whose trailer is damaged loads with everything the instrument
// saved; at most the wrapper's own setting (bypass) is not restored.
TEST_F(Vst3Host, DamagedTrailerLosesNothing)
{
    auto source = load();
    ASSERT_NE(source, nullptr);
    source->setCurrentProgram(12);
    ownParameters(*source)[104]->setValueNotifyingHost(0.93f);   // DUTY
    source->getBypassParameter()->setValueNotifyingHost(1.0f);
    const auto saved = instrument(*source);
    juce::MemoryBlock project;
    source->getStateInformation(project);
    const juce::MemoryBlock intact = componentState(project);

    constexpr size_t kMagic = 15, kField = 8;
    const auto* bytes = static_cast<const unsigned char*>(intact.getData());
    const size_t total = intact.getSize();
    ASSERT_GT(total, kMagic + 2 * kField);
    ASSERT_EQ(std::memcmp(bytes + total - kMagic, "JUCEPrivateData", kMagic), 0);
    uint64_t privateSize = 0;
    for (size_t i = 0; i < kField; ++i)
        privateSize |= uint64_t(bytes[total - kMagic - kField + i]) << (8 * i);
    ASSERT_LT(privateSize, total);
    const size_t pluginBytes = total - kMagic - 2 * kField - size_t(privateSize);

    auto target = load();
    ASSERT_NE(target, nullptr);
    juce::MemoryBlock defaults;
    target->getStateInformation(defaults);

    int loads = 0;
    auto loadsWithNothingLost = [&](const juce::MemoryBlock& component, const std::string& what) {
        target->setStateInformation(defaults.getData(), int(defaults.getSize()));
        const auto damaged = withComponentState(project, component);
        target->setStateInformation(damaged.getData(), int(damaged.getSize()));
        expectHolds(*target, saved, what);
        ++loads;
    };
    auto withSizeField = [&](uint64_t size) {
        juce::MemoryBlock b(intact);
        for (size_t i = 0; i < kField; ++i)
            static_cast<unsigned char*>(b.getData())[total - kMagic - kField + i] = (unsigned char) (size >> (8 * i));
        return b;
    };
    // the plug-in's bytes and a trailer around the given private data
    auto withPrivateData = [&](const std::vector<unsigned char>& data) {
        juce::MemoryBlock b(intact.getData(), pluginBytes);
        b.append(std::vector<unsigned char>(kField, 0).data(), kField);
        b.append(data.data(), data.size());
        for (size_t i = 0; i < kField; ++i) {
            const auto byte = (unsigned char) (uint64_t(data.size()) >> (8 * i));
            b.append(&byte, 1);
        }
        b.append("JUCEPrivateData", kMagic);
        return b;
    };

    loadsWithNothingLost(intact, "intact");
    EXPECT_EQ(target->getBypassParameter()->getValue(), 1.0f) << "an intact trailer is read";

    for (size_t cut = 1; cut <= kMagic + 2 * kField + size_t(privateSize); ++cut)
        loadsWithNothingLost(juce::MemoryBlock(intact.getData(), total - cut), "cut short by " + std::to_string(cut));

    for (uint64_t size : { ~uint64_t(0), uint64_t(1) << 63, uint64_t(-1000), uint64_t(total), uint64_t(total - 30),
                           privateSize + 1, privateSize - 1, uint64_t(0), uint64_t(0x7fffffff),
                           (uint64_t(1) << 32) + privateSize })
        loadsWithNothingLost(withSizeField(size), "size field " + std::to_string(size));

    for (size_t i = 0; i < kMagic; ++i) {
        juce::MemoryBlock b(intact);
        static_cast<unsigned char*>(b.getData())[total - kMagic + i] ^= 0x20;
        loadsWithNothingLost(b, "magic byte " + std::to_string(i));
    }

    // private data that fits its size field but would keep JUCE's value-tree
    // reader busy for minutes, exhaust the memory or the stack
    auto tree = [](std::vector<unsigned char> tail) {
        tail.insert(tail.begin(), { 'J', 'U', 'C', 'E', 0 });
        return tail;
    };
    std::vector<unsigned char> nested;
    for (int depth = 0; depth < 200000; ++depth)
        nested.insert(nested.end(), { 't', 0, 0, 1, 1 });   // no properties, one child
    for (const auto& data : { tree({ 4, 0xff, 0xff, 0xff, 0x7f }),                             // 2^31 properties
                              tree({ 0, 4, 0xff, 0xff, 0xff, 0x7f }),                          // 2^31 children
                              tree({ 1, 1, 'B', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 }),   // a 2^31-element array
                              tree({ 1, 1, 'B', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 }),         // a 2 GB value
                              nested })
        loadsWithNothingLost(withPrivateData(data), "private data of " + std::to_string(data.size()) + " bytes");

    juce::Random random(20240611);
    for (int round = 0; round < 400; ++round) {
        juce::MemoryBlock b(intact);
        auto* tail = static_cast<unsigned char*>(b.getData()) + total - 40;
        const int changes = round % 4 == 0 ? 40 : 1 + random.nextInt(6);
        for (int c = 0; c < changes; ++c)
            tail[round % 4 == 0 ? c : random.nextInt(40)] = (unsigned char) random.nextInt(256);
        loadsWithNothingLost(b, "random bytes, round " + std::to_string(round));
    }
    EXPECT_GT(loads, 450);
}

// A validator's state test: random normalised values everywhere (0.74 on a
// switch), then a state saved earlier: every parameter the state names holds
// exactly its saved value again, on the host's side too.
TEST_F(Vst3Host, RestoreBringsBackExactlyTheSavedValues)
{
    auto p = load();
    ASSERT_NE(p, nullptr);
    auto own = ownParameters(*p);
    own[96]->setValueNotifyingHost(0.8f);          // MODE
    own[99]->setValueNotifyingHost(0.0f);          // SYNK off
    juce::MemoryBlock state;
    p->getStateInformation(state);
    std::vector<float> saved;
    for (auto* param : own)
        saved.push_back(param->getValue());

    juce::Random random(99);
    for (auto* param : own)
        param->setValueNotifyingHost(random.nextFloat());
    own[99]->setValueNotifyingHost(0.74f);
    p->setStateInformation(state.getData(), int(state.getSize()));
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_NEAR(own[i]->getValue(), saved[i], 1e-6) << own[i]->getName(100);
}

// A host reopening a project as Ardour does: it chooses the program the
// project names, sets its copy of every value, restores the state, plays
// while stopped (JUCE's host hands every change the plug-in reports back to
// its edit controller, Ardour keeps it in its copy) and later hands its copy
// of every parameter back as well. The project comes back as it was saved,
// and saved again it is the same, byte for byte.
TEST_F(Vst3Host, ReopenedProjectKeepsItsEditsWhateverTheHostReplays)
{
    playHead.playing = false;
    auto source = load();
    ASSERT_NE(source, nullptr);
    source->setCurrentProgram(5);
    auto sourceParameters = ownParameters(*source);
    sourceParameters[98]->setValueNotifyingHost(0.5f);    // SPEED
    sourceParameters[104]->setValueNotifyingHost(0.93f);  // DUTY
    source->prepareToPlay(48000.0, 512);
    runBlocks(*source, { 512, 512 }, playHead, 48000.0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const auto saved = instrument(*source);
    ASSERT_EQ(saved.presetIndex, 5);
    ASSERT_NEAR(saved.values.at("speed"), 0.5, 1e-6) << "an edit made right after choosing a program stays";
    ASSERT_NEAR(saved.values.at("duty"), 0.93, 1e-6);
    std::vector<float> hostCopy;
    for (auto* param : sourceParameters)
        hostCopy.push_back(param->getValue());
    juce::MemoryBlock project;
    source->getStateInformation(project);
    source->releaseResources();

    for (int reopening = 0; reopening < 2; ++reopening) {
        SCOPED_TRACE(reopening);
        auto p = load();
        ASSERT_NE(p, nullptr);
        auto own = ownParameters(*p);
        p->setCurrentProgram(saved.presetIndex);
        for (size_t i = 0; i < own.size(); ++i)
            own[i]->setValueNotifyingHost(hostCopy[i]);
        p->setStateInformation(project.getData(), int(project.getSize()));
        p->prepareToPlay(48000.0, 512);
        runBlocks(*p, { 512, 512, 512 }, playHead, 48000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        expectHolds(*p, saved, "reopened and played");
        for (auto* param : own)
            param->setValueNotifyingHost(param->getValue());
        runBlocks(*p, { 512, 512 }, playHead, 48000.0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        expectHolds(*p, saved, "the host's copy handed back");
        EXPECT_EQ(p->getCurrentProgram(), saved.presetIndex);

        juce::MemoryBlock again;
        p->getStateInformation(again);
        EXPECT_EQ(componentState(again), componentState(project)) << "saved again";
        p->releaseResources();
        project = again;
    }
}
