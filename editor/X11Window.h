#pragma once
// What the editor asks of and tells the X window system about a native
// window, through JUCE's own connection to it. Elsewhere than on X both do
// nothing (whether a window is shown cannot be told there).

#include <optional>

namespace x11window {

// Whether the window is viewable: mapped, and every window it sits in mapped
// too (a window manager unmaps a minimised window, Ardour hides its own).
// Nothing when it cannot be told (no X display, a window already gone).
std::optional<bool> isViewable(void* nativeHandle);

// Tells the window manager, and a host's toolkit that reads it (suil), the
// window's smallest size, in the window system's pixels.
void setMinimumSize(void* nativeHandle, int width, int height);

} // namespace x11window
