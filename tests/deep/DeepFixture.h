#pragma once
// A deep panel on a processor in a headless host, in a home folder of its
// own (bank, favourites, settings) with its own temporary folder (clip
// files), drawn with the framework's look and feel.

#include "host/HostFixture.h"
#include "host/Messages.h"
#include "host/TempHome.h"

#include "deep/DeepPanel.h"
#include "editor/Sprak.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace snurk::test {


class DeepPanelTest : public testing::Test {
protected:
    DeepPanelTest();
    ~DeepPanelTest() override;

    // The component of the current page (or a tab) with this id.
    template <typename ComponentType>
    ComponentType& get(const juce::String& id)
    {
        if (auto* found = dynamic_cast<ComponentType*>(panel.findChildWithID(id)))
            return *found;
        throw std::runtime_error(("no such component on page " + juce::String(panel.currentPage()) + ": " + id)
                                     .toStdString());
    }
    bool has(const juce::String& id) { return panel.findChildWithID(id) != nullptr; }

    // A click as the user makes it, delivered through the message queue.
    void click(juce::Button& button);
    // Typing into a field: its text changes, and the change is delivered.
    void type(juce::TextEditor& field, const juce::String& text);
    static void useLanguage(bool english);

    juce::Image render();
    // Keeps a rendering next to the test program, to be looked at.
    static void writePng(const juce::Image& image, const juce::String& name);
    juce::Colour pixel(const juce::Image& image, int x, int y) const { return image.getPixelAt(x, y); }

    TempHome home;
    ScopedVariable temporaryFolder { "TMPDIR", home.path + "/tmp" };
    HostFixture host;
    SnurkProcessor& processor { host.processor() };
    juce::LookAndFeel_V4 lookAndFeel;
    DeepPanel panel { processor };
};

// Colours equal within a rounding step per channel.
::testing::AssertionResult sameColour(juce::Colour expected, juce::Colour actual);

} // namespace snurk::test
