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

// The sizes a window may be given, in the window system's pixels. The
// proportions are those of the window less its base size (a frame around
// what keeps them): (width - baseWidth) : (height - baseHeight).
struct SizeHints {
    int minWidth = 0, minHeight = 0;
    int maxWidth = 0, maxHeight = 0;         // 0: no largest size
    int baseWidth = 0, baseHeight = 0;
    int aspectWidth = 0, aspectHeight = 0;   // 0: any proportions
};

// Tells the window manager, and a host's toolkit that reads them (suil), the
// window's sizes: on X its size hints, in which what JUCE wrote there (the
// position and size it asked for) stays. On Windows nothing reads them from
// the window: the window system asks JUCE's peer, and the top-level window's
// constrainer answers (WM_GETMINMAXINFO, WM_SIZING); a host asks the plug-in
// (VST3's size constraints), and JUCE answers from the editor's constrainer.
void setSizeHints(void* nativeHandle, const SizeHints& hints);

} // namespace nativewindow
