// Undo and redo on the plate of the VST3's editor, open in a real host
// window of JUCE's own hosting and clicked through the X server: the host's
// own copies of the parameters come back to what they were, and go again.

#include "HostedPlate.h"
#include "PluginWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace {

using snurk::test::controlAt;

// every parameter as the host has it
std::vector<float> hostValues(juce::AudioPluginInstance& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// the parameters that differ, by the host's names
std::vector<juce::String> differing(juce::AudioPluginInstance& p, const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<juce::String> names;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            names.push_back(p.getParameters()[int(i)]->getName(40));
    return names;
}

} // namespace

TEST(HostUndo, TheUndoButtonGivesTheHostItsValuesBack)
{
    auto p = snurk::test::openVst3();
    ASSERT_NE(p, nullptr);

    snurk::test::PluginWindow window(*p);
    ASSERT_TRUE(window.isOpen());
    window.settle();
    const float s = float(window.getBounds().getWidth()) / float(layout::kWidth);
    const auto before = hostValues(*p);

    struct Click {
        const char* key;
        const char* what;
    };
    const Click rolls[] = { { "randomA", "SLUMP A" }, { "randomAll", "SLUMP ALLT" } };
    std::vector<std::vector<float>> rolled;
    for (const auto& roll : rolls) {
        window.click(controlAt(roll.key, s));
        window.settle();
        rolled.push_back(hostValues(*p));
        EXPECT_FALSE(differing(*p, rolled.size() > 1 ? rolled[0] : before, rolled.back()).empty())
            << roll.what << " changed the host's values";
    }

    // back one step, and the other; then both again
    window.click(controlAt("undo", s));
    window.settle();
    EXPECT_TRUE(differing(*p, hostValues(*p), rolled[0]).empty()) << "after one undo";
    window.click(controlAt("undo", s));
    window.settle();
    const auto undone = differing(*p, hostValues(*p), before);
    EXPECT_TRUE(undone.empty()) << "after two: " << undone.size() << " differ, " << (undone.empty() ? "" : undone.front());

    window.click(controlAt("redo", s));
    window.settle();
    EXPECT_TRUE(differing(*p, hostValues(*p), rolled[0]).empty()) << "after one redo";
    window.click(controlAt("redo", s));
    window.settle();
    EXPECT_TRUE(differing(*p, hostValues(*p), rolled[1]).empty()) << "after two";
}
