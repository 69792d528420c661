#pragma once
// What the tests read from and do on the X display, as a user's eyes and
// mouse would: a window's pixels as the server shows them, and clicks
// through XTest. Used by PluginWindow (a plug-in's editor in a test host's
// window) and by the test of the Windows program under Wine (a window of
// another process).

#include <juce_graphics/juce_graphics.h>

#include <functional>

struct _XDisplay;

namespace snurk::test::xscreen {

using WindowId = unsigned long;   // an X Window

// X errors are ignored, as JUCE and the hosts ignore them: the test display
// has no window manager, so some properties a window sets fail, and a
// window that went away or lies partly off the screen cannot be read.
void ignoreErrors();

// What the display shows of the window, the windows in it included (opaque
// ARGB); empty when it is not viewable or the server cannot give it.
juce::Image capture(_XDisplay* display, WindowId window);

// The left (or right) button pressed and released at a point of the screen,
// `between` called after the move and after the press (a test that runs the
// window's events itself lets them run there).
void click(_XDisplay* display, juce::Point<int> onScreen, bool rightButton = false,
           const std::function<void()>& between = {});

// The left button pressed at `from`, the mouse moved to `to` in a few steps
// and released there, `between` called after each event.
void drag(_XDisplay* display, juce::Point<int> from, juce::Point<int> to, const std::function<void()>& between = {});

} // namespace snurk::test::xscreen
