// The native window on X, through JUCE's own connection to the display.
// JUCE's X declarations come with its header when asked for, before any
// other include of it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/NativeWindow.h"

namespace nativewindow {

namespace {

::Window windowOf(void* nativeHandle) { return ::Window(reinterpret_cast<juce::pointer_sized_uint>(nativeHandle)); }

// The window may be gone by the time it is asked about (its host destroyed
// the window it sat in): the handler in place then (a host's toolkit's, say)
// might end the process.
int ignoreError(::Display*, XErrorEvent*) { return 0; }

} // namespace

std::optional<bool> isViewable(void* nativeHandle)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf(nativeHandle) == 0)
        return std::nullopt;
    auto* x = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto previous = x->xSetErrorHandler(ignoreError);
    const Status known = x->xGetWindowAttributes(display, windowOf(nativeHandle), &attributes);
    x->xSetErrorHandler(previous);
    if (known == 0)
        return std::nullopt;
    return attributes.map_state == IsViewable;
}

void setMinimumSize(void* nativeHandle, int width, int height)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf(nativeHandle) == 0)
        return;
    XSizeHints hints {};
    hints.flags = PMinSize;
    hints.min_width = width;
    hints.min_height = height;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSetWMNormalHints(display, windowOf(nativeHandle), &hints);
}

} // namespace nativewindow
