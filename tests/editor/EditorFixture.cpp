/*
 * Drives a panel with synthetic mouse input and gathers what the tests check afterwards. Input
 * goes to the panel's window peer rather than to a control, so JUCE's own dispatch decides which
 * component receives it. A press stores its position and the release reuses it, so a release
 * belongs after a press. GestureLog listens to the processor's parameters and pairs the starts and
 * ends of their gestures, while pixelsNear measures colour in a rendered image.
 */
#include "EditorFixture.h"

#include <X11/Xlib.h>

namespace snurk::test {

namespace {
// Xlib's default handler ends the process on an error; this one lets the tests run on. Xlib
// ignores the returned value.
int ignoreXError(Display*, XErrorEvent*) { return 0; }
} // namespace

void ignoreXErrors()
{
    // The static initialiser installs the handler on the first call only, however many windows are
    // made.
    static const auto previous = XSetErrorHandler(ignoreXError);
    (void) previous;
}

void showInWindow(juce::Component& component)
{
    ignoreXErrors();
    component.setVisible(true);
    component.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
}

HeadlessPanel::HeadlessPanel(SnurkProcessor& p) : SnurkPanel(p)
{
    ignoreXErrors();   // the mouse cursor is set on a window the display does not know
    setVisible(true);
    addToDesktop(0);
}

// The buttons are those held after the event. JUCE compares them with the previous state to tell a
// press, a drag or a release.
void HeadlessPanel::mouseEvent(juce::Point<float> p, juce::ModifierKeys buttons)
{
    using Source = juce::MouseInputSource;
    peer->handleMouseEvent(Source::InputSourceType::mouse, p, buttons, Source::defaultPressure,
                           Source::defaultOrientation, juce::Time::currentTimeMillis());
}

void HeadlessPanel::pressMouse(juce::Point<float> p, bool rightButton)
{
    pressedAt = p;
    mouseEvent(p, juce::ModifierKeys(rightButton ? juce::ModifierKeys::rightButtonModifier
                                                 : juce::ModifierKeys::leftButtonModifier));
}

void HeadlessPanel::releaseMouse() { mouseEvent(pressedAt, juce::ModifierKeys()); }

void HeadlessPanel::drag(juce::Point<float> from, juce::Point<float> to)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    mouseEvent(from, left);
    // From (0, 0) to (80, 40) the moves go to (10, 5), (20, 10) and so on up to (80, 40), so the
    // release happens where the last move ended.
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        mouseEvent(from + (to - from) * (float(i) / float(kSteps)), left);
    mouseEvent(to, juce::ModifierKeys());
}

void HeadlessPanel::wheel(juce::Point<float> p, float deltaY)
{
    // The braces zero the remaining fields, which would otherwise be indeterminate.
    juce::MouseWheelDetails notch {};
    notch.deltaY = deltaY;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, p, juce::Time::currentTimeMillis(), notch);
}

void HeadlessPanel::click(float x, float y, bool rightButton)
{
    pressMouse({ x, y }, rightButton);
    releaseMouse();
}

void HeadlessPanel::clickHolding(juce::Point<float> p, int modifierFlags)
{
    // the keys held are the keyboard's, which the events take their modifiers from
    const auto before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = before.withFlags(modifierFlags);
    mouseEvent(p, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | modifierFlags));
    mouseEvent(p, juce::ModifierKeys(modifierFlags));
    // This state is shared by the whole process; left changed, the keys would seem held in later
    // clicks.
    juce::ModifierKeys::currentModifiers = before;
}

void HeadlessPanel::click(const juce::String& key, bool rightButton)
{
    auto* control = findControl(key);
    // A failed ASSERT leaves only this function, and the calling test carries on without the
    // click.
    ASSERT_NE(control, nullptr) << key;
    click(control->getBounds().toFloat().getCentre(), rightButton);
}

GestureLog::GestureLog(juce::AudioProcessor& processor) : parameters(processor.getParameters())
{
    for (auto* p : parameters)
        p->addListener(this);
}

// The parameters are used here once more, so the processor must outlive the log.
GestureLog::~GestureLog()
{
    for (auto* p : parameters)
        p->removeListener(this);
}

void GestureLog::parameterGestureChanged(int index, bool starting)
{
    auto& [begun, ended] = counts[index];
    ++(starting ? begun : ended);
}

std::map<juce::String, int> GestureLog::gestures() const
{
    std::map<juce::String, int> complete;
    for (const auto& [index, count] : counts) {
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameters[index])->paramID;
        // A mismatch fails the test but is still reported: 2 begun and 1 ended gives 1.
        EXPECT_EQ(count.first, count.second) << id << ": every gesture begun is ended";
        complete[id] = count.second;
    }
    return complete;
}

void GestureLog::clear() { counts.clear(); }

int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    // The right and bottom edges are exclusive, so a 30 by 480 area checks 14400 pixels.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += sameColour(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

} // namespace snurk::test
