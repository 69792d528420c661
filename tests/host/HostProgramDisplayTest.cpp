// A preset chosen on the plate of the VST3's editor, open in a real host
// window of JUCE's own hosting: the host shows it as its current program and
// its program parameter holds it, nothing the host hands back applies it
// once more over later edits, and the host choosing programs still works.

#include "HostedPlate.h"
#include "PluginWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace {

using snurk::test::controlAt;

int savedPreset(juce::AudioPluginInstance& p)
{
    const auto state = snurk::test::pluginState(p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize()));
    return xml != nullptr ? xml->getIntAttribute("presetIndex", -2) : -2;
}

double savedValue(juce::AudioPluginInstance& p, const char* id)
{
    const auto state = snurk::test::pluginState(p);
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize())))
        for (auto* param : xml->getChildWithTagNameIterator("PARAM"))
            if (param->getStringAttribute("id") == id)
                return param->getDoubleAttribute("value");
    return -1.0;
}

juce::AudioProcessorParameter* programParameter(juce::AudioPluginInstance& p)
{
    for (auto* param : p.getParameters())
        if (param->getName(100) == "Program")
            return param;
    return nullptr;
}

} // namespace

TEST(HostProgramDisplay, ThePanelsPresetIsTheHostsProgram)
{
    auto p = snurk::test::openVst3();
    ASSERT_NE(p, nullptr);
    auto* program = programParameter(*p);
    ASSERT_NE(program, nullptr);
    p->prepareToPlay(48000.0, 512);
    auto playBlocks = [&p](int n) {
        for (int i = 0; i < n; ++i) {
            juce::AudioBuffer<float> audio(2, 512);
            juce::MidiBuffer midi;
            p->processBlock(audio, midi);
        }
    };

    snurk::test::PluginWindow window(*p);
    ASSERT_TRUE(window.isOpen());
    const float s = float(window.getBounds().getWidth()) / float(layout::kWidth);
    const auto next = controlAt("presetNext", s), previous = controlAt("presetPrevious", s);

    struct Click { juce::Point<int> at; int program; };
    for (const Click& click : { Click { next, 0 }, Click { next, 1 }, Click { next, 2 }, Click { previous, 1 } }) {
        SCOPED_TRACE(click.program);
        window.click(click.at);
        window.settle();
        ASSERT_EQ(savedPreset(*p), click.program) << "the click applied the preset";
        EXPECT_EQ(p->getCurrentProgram(), click.program) << "the host shows it";
        EXPECT_NEAR(program->getValue(), float(click.program) / 1023.0f, 1e-6f) << "its program parameter holds it";

        // the user goes on editing: nothing the host hands back later applies
        // the program once more over it
        auto* speed = p->getParameters()[98];
        speed->setValueNotifyingHost(0.123f);
        playBlocks(3);
        window.settle();
        EXPECT_NEAR(savedValue(*p, "speed"), 0.123, 1e-6);
    }

    // the host choosing programs still applies them, the one it shows included
    for (int chosen : { 1, 700 }) {
        p->setCurrentProgram(chosen);
        window.settle();
        EXPECT_EQ(savedPreset(*p), chosen);
        EXPECT_NE(savedValue(*p, "speed"), 0.123) << "program " << chosen << " wrote its own speed";
        p->getParameters()[98]->setValueNotifyingHost(0.123f);
    }
    p->releaseResources();
}
