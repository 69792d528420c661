#pragma once
// The display's mouse and keyboard as a user works them: through the X
// server (XTest; the clicks are host/XScreen's), so that a press goes to the window under the pointer and a
// key to the window with the focus, and JUCE gets the events, and what the
// window system does about them (the focus, a window raised), as from a
// user. Tests that use it do not run beside other GUI tests on the display
// (CTest RUN_SERIAL).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct _XDisplay;   // Xlib's Display

namespace snurk::test {

class XInput {
public:
    XInput();
    ~XInput();
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    // The display could be opened.
    bool isOpen() const { return display != nullptr; }

    // The left button pressed and released at a point of the screen, or in
    // the middle of a component on it.
    void click(juce::Point<int> at);
    void click(const juce::Component& c) { click(c.getScreenBounds().getCentre()); }
    // The left button pressed at `from`, the pointer moved to `to` in a few
    // steps and the button released there.
    void drag(juce::Point<int> from, juce::Point<int> to);
    // A key pressed and released, by its X key symbol (XK_Escape, XK_k).
    void press(unsigned long keySymbol);

    // Handles the messages (the X events among them) for a while.
    void handleFor(int milliseconds);
    // ... or until `done`; false when it was not, within three seconds.
    bool handleUntil(const std::function<bool()>& done);

    // The X display, for what a test asks of the server itself.
    _XDisplay* xDisplay() const { return display; }

private:
    _XDisplay* display = nullptr;
};

} // namespace snurk::test
