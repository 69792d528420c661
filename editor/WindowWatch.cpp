#include "editor/WindowWatch.h"

#include "editor/NativeWindow.h"

bool WindowWatch::isShown(const juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return true;
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (peer->getNativeHandle() != askedFor || now - askedAt >= keepFor) {
        askedAt = now;
        askedFor = peer->getNativeHandle();
        // (a window system that cannot tell: whether the peer is minimised)
        shown = nativewindow::isViewable(peer->getNativeHandle()).value_or(!peer->isMinimised());
    }
    return shown;
}
