#include "XInput.h"

#include "host/XScreen.h"

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace snurk::test {

XInput::XInput() : display(XOpenDisplay(nullptr)) {}

XInput::~XInput()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

void XInput::handleFor(int milliseconds)
{
    XSync(display, False);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

bool XInput::handleUntil(const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (!done() && juce::Time::getMillisecondCounter() < deadline)
        handleFor(10);
    return done();
}

// (the window's events run between the steps, as they would between a user's)
void XInput::click(juce::Point<int> at)
{
    xscreen::click(display, at, false, [this] { handleFor(50); });
    handleFor(100);
}

void XInput::drag(juce::Point<int> from, juce::Point<int> to)
{
    xscreen::drag(display, from, to, [this] { handleFor(30); });
    handleFor(100);
}

void XInput::press(unsigned long keySymbol)
{
    const auto code = XKeysymToKeycode(display, KeySym(keySymbol));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    handleFor(20);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    handleFor(100);
}

} // namespace snurk::test
