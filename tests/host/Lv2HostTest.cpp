// Loads the built SNURK-DEMO.lv2 bundle through JUCE's own LV2 hosting beside
// the VST3 bundle: the same instrument, with the same parameters, playing the
// same notes.

#include "HostedPlate.h"

#include "processor/OfflinePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>

#if !defined(SNURK_LV2_BUNDLE) || !defined(SNURK_LV2_URI) || !defined(SNURK_VST3_BUNDLE)
#error "SNURK_LV2_BUNDLE, SNURK_LV2_URI and SNURK_VST3_BUNDLE must name the built plug-ins"
#endif

namespace {

struct Event {
    int64_t time;
    std::vector<uint8_t> bytes;
    bool operator==(const Event& other) const { return time == other.time && bytes == other.bytes; }
};

class Lv2Host : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        lv2 = new juce::LV2PluginFormat;
        lv2->searchPathsForPlugins(juce::FileSearchPath(juce::File(SNURK_LV2_BUNDLE).getParentDirectory().getFullPathName()),
                                   false, false);
    }

    static void TearDownTestSuite()
    {
        delete lv2;
        lv2 = nullptr;
    }

    static std::unique_ptr<juce::AudioPluginInstance> loadLv2() { return snurk::test::openPlugin(*lv2, SNURK_LV2_URI); }

    static std::unique_ptr<juce::AudioPluginInstance> loadVst3() { return snurk::test::openVst3(); }

    // the names of the parameters the plug-in declares (not the host's bypass
    // or program parameters, nor the VST3 controller parameters), sorted:
    // an LV2 host lists them by identifier
    static std::vector<juce::String> parameterNames(juce::AudioPluginInstance& p)
    {
        std::vector<juce::String> names;
        for (auto* param : p.getParameters())
            if (param->isAutomatable() && param != p.getBypassParameter() && param->getName(100) != "Program")
                names.push_back(param->getName(100));
        std::sort(names.begin(), names.end());
        return names;
    }

    // A host playing at 120 BPM from the start, in blocks of 512 samples.
    static std::vector<Event> play(juce::AudioPluginInstance& p, int blocks)
    {
        snurk::OfflinePlayHead head;
        head.playing = true;
        p.setPlayHead(&head);
        p.prepareToPlay(48000.0, 512);
        std::vector<Event> events;
        juce::AudioBuffer<float> audio(2, 512);
        for (int b = 0; b < blocks; ++b) {
            audio.clear();
            juce::MidiBuffer midi;
            p.processBlock(audio, midi);
            for (const auto meta : midi)
                events.push_back({ int64_t(b) * 512 + meta.samplePosition,
                                   std::vector<uint8_t>(meta.data, meta.data + meta.numBytes) });
            head.ppq += 512 * head.bpm / (60.0 * 48000.0);
        }
        p.releaseResources();
        p.setPlayHead(nullptr);
        return events;
    }

    static juce::LV2PluginFormat* lv2;
};

juce::LV2PluginFormat* Lv2Host::lv2 = nullptr;

} // namespace

TEST_F(Lv2Host, SameInstrumentAsTheVst3)
{
    auto p = loadLv2();
    auto reference = loadVst3();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(reference, nullptr);

    EXPECT_EQ(p->getName(), "SNURK-DEMO");
    EXPECT_TRUE(p->getPluginDescription().isInstrument);
    EXPECT_TRUE(p->acceptsMidi());
    EXPECT_TRUE(p->producesMidi());
    EXPECT_EQ(p->getTotalNumInputChannels(), 0);
    EXPECT_EQ(p->getTotalNumOutputChannels(), 2);

    const auto names = parameterNames(*p);
    EXPECT_EQ(names.size(), 320u);
    EXPECT_EQ(names, parameterNames(*reference));

    EXPECT_EQ(p->getNumPrograms(), reference->getNumPrograms());
}

TEST_F(Lv2Host, PlaysTheDefaultPatchAsTheVst3Does)
{
    auto p = loadLv2();
    auto reference = loadVst3();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(reference, nullptr);

    const auto events = play(*p, 94);   // one second and a little more
    EXPECT_EQ(events, play(*reference, 94));

    // the default patch: a note on every sixteenth, 6000 samples apart
    std::vector<int64_t> noteOns;
    for (const auto& e : events)
        if (e.bytes.size() == 3 && (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0)
            noteOns.push_back(e.time);
    ASSERT_EQ(noteOns.size(), 9u);
    for (size_t k = 0; k < noteOns.size(); ++k)
        EXPECT_EQ(noteOns[k], int64_t(k) * 6000) << k;
}
