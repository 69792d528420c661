/*
 * Reads a window's pixels from the X server into a JUCE image, and feeds pointer events to the
 * server through XTest. Capture replaces the process-wide error handler before it asks for pixels,
 * then scales every colour channel to 8 bits by the masks of the returned image. Click and drag
 * flush each event before handing control to the caller's callback, so it runs with the event
 * already sent.
 */
#include "XScreen.h"

// after JUCE's headers: the X headers define macros that clash with them
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace snurk::test::xscreen {

namespace {

// one colour channel of an X pixel, at 8 bits
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no set bit, so the shift loop below would never find one.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    // Multiplying before dividing keeps the precision: with mask 0xf800, a channel of 16 out of 31
    // gives 16 * 255 / 31 = 131, and 31 gives 255.
    return juce::uint8(((pixel & mask) >> shift) * 255 / top);
}

void call(const std::function<void()>& f)
{
    // Calling an empty std::function throws, and the default argument is empty.
    if (f)
        f();
}

} // namespace

// Xlib has one handler for the whole process, which each JUCE in it (a
// host's, a plug-in's) sets when it starts and puts back when it ends: it
// is set again before every use.
void ignoreErrors()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

juce::Image capture(Display* display, WindowId window)
{
    XWindowAttributes a {};
    if (window == 0 || XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable)
        return {};
    ignoreErrors();
    XImage* shot = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::ARGB, a.width, a.height, false);
    {
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        // Only this layout lets a row be read directly as 32-bit values; others go through
        // XGetPixel.
        const bool plain = shot->bits_per_pixel == 32 && shot->red_mask == 0xff0000 && shot->green_mask == 0xff00
                           && shot->blue_mask == 0xff && shot->byte_order == LSBFirst;
        for (int y = 0; y < a.height; ++y) {
            const auto* row = reinterpret_cast<const juce::uint32*>(shot->data + y * shot->bytes_per_line);
            for (int x = 0; x < a.width; ++x) {
                const unsigned long p = plain ? row[x] : XGetPixel(shot, x, y);
                pixels.setPixelColour(x, y, juce::Colour(channel(p, shot->red_mask), channel(p, shot->green_mask),
                                                         channel(p, shot->blue_mask)));
            }
        }
    }
    // Frees the pixel data too, so it must follow the last read.
    XDestroyImage(shot);
    return image;
}

void click(Display* display, juce::Point<int> at, bool rightButton, const std::function<void()>& between)
{
    const unsigned int button = rightButton ? 3 : 1;
    XTestFakeMotionEvent(display, -1, at.x, at.y, CurrentTime);
    XFlush(display);
    call(between);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XFlush(display);
    call(between);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

void drag(Display* display, juce::Point<int> start, juce::Point<int> end, const std::function<void()>& between)
{
    XTestFakeMotionEvent(display, -1, start.x, start.y, CurrentTime);
    XFlush(display);
    call(between);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    call(between);
    constexpr int steps = 8;
    for (int k = 1; k <= steps; ++k) {
        // From 10 to 30 the first step is 10 + 20 * 1 / 8 = 12; the eighth lands exactly on the
        // end.
        const auto p = start + (end - start) * k / steps;
        XTestFakeMotionEvent(display, -1, p.x, p.y, CurrentTime);
        XFlush(display);
        call(between);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

} // namespace snurk::test::xscreen
