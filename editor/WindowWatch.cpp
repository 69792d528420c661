#include "editor/WindowWatch.h"

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

namespace {

#if JUCE_LINUX || JUCE_BSD
// The window may be gone by the time it is asked about (its host destroyed
// the window it sat in): Xlib's default handler would end the process.
int ignoreError(Display*, XErrorEvent*) { return 0; }
#endif

} // namespace

WindowWatch::~WindowWatch()
{
#if JUCE_LINUX || JUCE_BSD
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
#endif
}

bool WindowWatch::isShown(const juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return true;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (peer->getNativeHandle() != askedFor || now - askedAt >= keepFor) {
        askedAt = now;
        askedFor = peer->getNativeHandle();
        shown = ask(component);
    }
    return shown;
}

bool WindowWatch::ask(const juce::Component& component)
{
    auto* peer = component.getPeer();
#if JUCE_LINUX || JUCE_BSD
    // viewable: mapped, and every window it sits in mapped too (a window
    // manager unmaps a minimised window)
    const auto window = ::Window(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    if (window != 0 && !opened) {
        opened = true;
        display = XOpenDisplay(nullptr);
    }
    if (window != 0 && display != nullptr) {
        XWindowAttributes attributes {};
        const auto previous = XSetErrorHandler(ignoreError);
        const Status known = XGetWindowAttributes(static_cast<Display*>(display), window, &attributes);
        XSetErrorHandler(previous);
        return known == 0 || attributes.map_state == IsViewable;
    }
#endif
    return !peer->isMinimised();
}
