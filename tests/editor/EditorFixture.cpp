#include "EditorFixture.h"

#include <X11/Xlib.h>

namespace snurk::test {

namespace {
int ignoreXError(Display*, XErrorEvent*) { return 0; }
} // namespace

void showInWindow(juce::Component& component)
{
    static const auto previous = XSetErrorHandler(ignoreXError);
    (void) previous;
    component.setVisible(true);
    component.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
}

} // namespace snurk::test
