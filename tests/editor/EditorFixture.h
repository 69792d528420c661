#pragma once
// A panel on a headless host, rendered into images, and what the tests need
// to look at the pixels.

#include "host/HostFixture.h"

#include "editor/SnurkPanel.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace snurk::test {

// Puts a component into a window of its own on the (virtual) display. The
// test display has no window manager, so some window properties a plug-in
// host's manager would provide are missing; X errors are ignored, as JUCE's
// own standalone programs and the hosts ignore them.
void showInWindow(juce::Component& component);

// The language the next panel opens in: "sv" or "en", as the settings file says.
inline void useLanguage(const char* code) { snurk::writeSharedSetting("sprak", code); }

struct PanelFixture {
    explicit PanelFixture(const char* language = "sv")
    {
        useLanguage(language);
        panel = std::make_unique<SnurkPanel>(host.processor());
    }

    // The whole plate, `scale` image pixels per panel pixel.
    juce::Image render(float scale = 1.0f)
    {
        return panel->createComponentSnapshot(panel->getLocalBounds(), true, scale);
    }

    void set(const char* id, float value) { host.set(id, value); }
    SharedState& shared() { return host.processor().shared(); }

    template <typename T>
    T& control(const juce::String& key)
    {
        auto* c = dynamic_cast<T*>(panel->findControl(key));
        EXPECT_NE(c, nullptr) << key;
        return *c;
    }

    HostFixture host;
    std::unique_ptr<SnurkPanel> panel;
};

// The colour of the image pixel under panel point (x, y) in an image
// rendered at `scale`.
inline juce::Colour pixel(const juce::Image& image, float x, float y, float scale = 1.0f)
{
    return image.getPixelAt(int(std::floor(x * scale)), int(std::floor(y * scale)));
}

inline juce::String hex(juce::Colour c) { return c.toDisplayString(true); }

// Each channel within `tolerance`.
inline testing::AssertionResult sameColour(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto apart = [&](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (apart(actual.getRed(), expected.getRed()) || apart(actual.getGreen(), expected.getGreen())
        || apart(actual.getBlue(), expected.getBlue()) || apart(actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionFailure() << hex(actual) << " instead of " << hex(expected);
    return testing::AssertionSuccess();
}

} // namespace snurk::test
