#pragma once
// Whether the window system shows a component's window. A host may hide a
// plug-in's window instead of closing it (Ardour does), and a window that is
// hidden or minimised is not seen: nothing need be painted into it.
//
// Asking costs a round trip to the window system, so the answer is kept for
// a while: a window hidden or shown is noticed within that time, or at the
// next question after forget().

#include <juce_gui_basics/juce_gui_basics.h>

class WindowWatch {
public:
    explicit WindowWatch(double keepMilliseconds) : keepFor(keepMilliseconds) {}

    // False while the component's window is minimised, or unmapped, or sits
    // in a window that is (a host's hidden window); true while it is shown,
    // and whenever that cannot be told (no window yet, no X display).
    bool isShown(const juce::Component& component);

    // The next question asks the window system again.
    void forget() { askedAt = -1.0e9; }

private:
    double keepFor;
    double askedAt = -1.0e9;      // when the window system was last asked (ms)
    const void* askedFor = nullptr;   // about which window
    bool shown = true;

    JUCE_DECLARE_NON_COPYABLE(WindowWatch)
};
