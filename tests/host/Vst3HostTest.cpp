// Loads the built SNURK-DEMO.vst3 bundle through JUCE's own VST3 hosting and
// checks what a host and the standard plug-in validators look at.

#include "processor/OfflinePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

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
