#pragma once
// What the editor asks of and tells the window system about a native window
// (JUCE's peer handle): on Linux through JUCE's own X connection
// (NativeWindowX11.cpp), on Windows through Win32 (NativeWindowWin32.cpp).

#include <optional>

namespace nativewindow {

// Whether the window is viewable: shown, and every window it sits in shown
// too (a minimised window is not; Ardour hides its own plug-in windows).
// Nothing when it cannot be told (no window system, a window already gone).
std::optional<bool> isViewable(void* nativeHandle);

// Tells the window manager, and a host's toolkit that reads it (suil), the
// window's smallest size, in the window system's pixels. On Windows nothing
// reads it from the window: a host asks the plug-in (VST3's size
// constraints) and JUCE answers from the editor's constrainer.
void setMinimumSize(void* nativeHandle, int width, int height);

} // namespace nativewindow
