#pragma once
// A plug-in instance's editor as a host shows it: in a window of the host's
// own on the (virtual) X display, which a test resizes the ways hosts do,
// looks at pixel by pixel and clicks into.
//
//     auto instance = format.createInstanceFromDescription(description, 48000.0, 512, error);
//     snurk::test::PluginWindow window(*instance);   // the editor, on the screen
//     window.resize(1500, 975);                      // as JUCE's own host does it
//     window.impose(1500, 966);                      // as suil or Ardour do it
//     juce::Image pixels = window.capture();         // what the display shows
//     window.click({ 1440, 690 });                   // a left click there
//
// The window works on the test's message thread. Every call that changes
// something returns when the display has settled: a JUCE plug-in runs its
// own events on its host's loop (a VST3 through the host's run loop, an LV2
// through its idle calls), so handling the test's messages is enough.
//
// The window sits at the top left of the screen and has no frame. capture()
// needs all of it on the screen, so the display must be larger than the
// sizes a test asks for (scripts/test gives 1600 × 1200). Clicks go through
// the X server to whatever window is on top there: a test that uses this
// must not run beside other GUI tests on the same display (CTest RUN_SERIAL).

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace snurk::test {

class PluginWindow {
public:
    // Opens the instance's editor (createEditorIfNeeded) in a host window and
    // shows it at the size the editor asks for. The instance must outlive the
    // window.
    explicit PluginWindow(juce::AudioPluginInstance& instance);
    ~PluginWindow();

    PluginWindow(const PluginWindow&) = delete;
    PluginWindow& operator=(const PluginWindow&) = delete;

    // The plug-in gave an editor, and the window is on the screen.
    bool isOpen() const;
    // The host window's size: the area the plug-in is shown in.
    juce::Rectangle<int> getBounds() const;
    // The plug-in's own window inside the host's, as the X server has it.
    juce::Rectangle<int> pluginWindowBounds() const;

    // The host makes its window width × height and tells the plug-in, as
    // JUCE's own hosts do: a VST3 is asked first (checkSizeConstraint) and the
    // window takes the size it answers; an LV2 is given the size (ui:resize).
    // The host's windows between its own and the plug-in's then get the host
    // window's size (JUCE's LV2 host leaves one at the size it opened at,
    // which would cut the plug-in's window off). Returns the host window's
    // size.
    juce::Rectangle<int> resize(int width, int height);
    // The window system makes the host window and the plug-in's window in it
    // exactly width × height and the plug-in is not asked: as suil sizes an
    // LV2 editor to the host's window, and as a host does that sets a VST3's
    // size without checking it first (Ardour).
    void impose(int width, int height);

    // What the display shows of the host window, the plug-in's own windows in
    // it included (ARGB, opaque). Empty when the server cannot give it (the
    // window is not wholly on the screen).
    juce::Image capture() const;

    // The left (or right) mouse button pressed and released at a point of the
    // window, through the X server (XTest), as a user's click.
    void click(juce::Point<int> point, bool rightButton = false);
    // The left button pressed at `from`, the mouse moved to `to` in a few
    // steps and the button released there.
    void drag(juce::Point<int> from, juce::Point<int> to);

    // The smallest size the plug-in's own window tells the window system it
    // may have (its X size hints, which suil hands on to the host); empty when
    // it tells none.
    juce::Rectangle<int> pluginMinimumSize() const;

    // Handles messages until the display shows the window unchanged for five
    // captures in a row (about a fifth of a second or more).
    void settle();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The plug-in's own state bytes in what a JUCE host saves of the instance: a
// VST3's component state, an LV2's saved state string.
juce::MemoryBlock pluginState(juce::AudioPluginInstance& instance);

} // namespace snurk::test
