#include "EditorFixture.h"

#include <X11/Xlib.h>

namespace snurk::test {

namespace {
int ignoreXError(Display*, XErrorEvent*) { return 0; }
} // namespace

void ignoreXErrors()
{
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

void HeadlessPanel::click(float x, float y, bool rightButton)
{
    pressMouse({ x, y }, rightButton);
    releaseMouse();
}

void HeadlessPanel::click(const juce::String& key, bool rightButton)
{
    auto* control = findControl(key);
    ASSERT_NE(control, nullptr) << key;
    click(control->getBounds().toFloat().getCentre(), rightButton);
}

GestureLog::GestureLog(juce::AudioProcessor& processor) : parameters(processor.getParameters())
{
    for (auto* p : parameters)
        p->addListener(this);
}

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
        EXPECT_EQ(count.first, count.second) << id << ": every gesture begun is ended";
        complete[id] = count.second;
    }
    return complete;
}

void GestureLog::clear() { counts.clear(); }

int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += sameColour(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

} // namespace snurk::test
