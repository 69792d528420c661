// The native window on Windows: the peer's handle is its HWND.

#include "editor/NativeWindow.h"

#include <windows.h>

namespace nativewindow {

std::optional<bool> isViewable(void* nativeHandle)
{
    const auto window = static_cast<HWND>(nativeHandle);
    if (window == nullptr || !IsWindow(window))
        return std::nullopt;
    // visible with every window it sits in, and their top window not minimised
    return IsWindowVisible(window) != 0 && IsIconic(GetAncestor(window, GA_ROOT)) == 0;
}

void setSizeHints(void*, const SizeHints&) {}

} // namespace nativewindow
