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

void setSizeHints(void* nativeHandle, const SizeHints& wanted)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr || windowOf(nativeHandle) == 0)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // the hints the window has, in their order on the wire (as XGetWMNormalHints reads them)
    XSizeHints hints {};
    {
        constexpr long kFields = 18;
        juce::XWindowSystemUtilities::GetXProperty property(display, windowOf(nativeHandle), XA_WM_NORMAL_HINTS, 0,
                                                            kFields, false, XA_WM_SIZE_HINTS);
        if (property.success && property.actualFormat == 32 && property.numItems >= kFields - 1) {
            const auto* f = reinterpret_cast<const long*>(property.data);
            hints.flags = f[0];
            hints.x = int(f[1]), hints.y = int(f[2]), hints.width = int(f[3]), hints.height = int(f[4]);
            hints.width_inc = int(f[9]), hints.height_inc = int(f[10]);
            hints.base_width = int(f[15]), hints.base_height = int(f[16]);
            hints.win_gravity = property.numItems >= kFields ? int(f[17]) : NorthWestGravity;
        }
    }
    // JUCE's own (the position and size it asked for) stay; the sizes are ours
    hints.flags &= ~(PMinSize | PMaxSize | PBaseSize | PAspect);
    hints.min_width = wanted.minWidth;
    hints.min_height = wanted.minHeight;
    if (wanted.minWidth > 0 || wanted.minHeight > 0)
        hints.flags |= PMinSize;
    if (wanted.maxWidth > 0 && wanted.maxHeight > 0) {
        hints.flags |= PMaxSize;
        hints.max_width = wanted.maxWidth;
        hints.max_height = wanted.maxHeight;
    }
    if (wanted.aspectWidth > 0 && wanted.aspectHeight > 0) {
        // the window manager takes the base off before it compares
        hints.flags |= PAspect | PBaseSize;
        hints.min_aspect = hints.max_aspect = { wanted.aspectWidth, wanted.aspectHeight };
        hints.base_width = wanted.baseWidth;
        hints.base_height = wanted.baseHeight;
    }
    juce::X11Symbols::getInstance()->xSetWMNormalHints(display, windowOf(nativeHandle), &hints);
}

} // namespace nativewindow
