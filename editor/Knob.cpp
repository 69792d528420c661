/*
 * Joins a rotary slider to one parameter and paints the caption and value under it. Drags go from
 * the slider through the attachment to the parameter; arrow keys go through nudge(), which sets
 * the parameter itself, and the attachment brings the new value back to the slider. Either way the
 * slider's change callback repaints the knob. attach() must run before the knob controls anything:
 * until then nudge() does nothing.
 */
#include "editor/Knob.h"

#include "editor/Drawing.h"
#include "editor/Palette.h"
#include "editor/Sprak.h"
#include "editor/StagLnF.h"

#include <algorithm>

namespace {
constexpr int kTextHeight = 26;   // caption and value under the knob
constexpr int kCaptionHeight = 12, kValueHeight = 14;
}

Knob::Knob()
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // From 225 to 495 degrees clockwise from the top: a turn of 270 degrees whose middle, 360,
    // points straight up. The last argument stops a drag at the ends instead of letting it jump
    // round.
    slider.setRotaryParameters(1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setDoubleClickReturnValue(false, 0.0, juce::ModifierKeys::altModifier);
    slider.setWantsKeyboardFocus(true);
    // The value text is painted by the knob, not the slider, so the slider's own repaint would
    // leave the old text standing.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible(slider);
}

// Members are destroyed in reverse order of declaration, so the attachment lets go of the slider
// while it still exists. Keep it declared after the slider.
Knob::~Knob() = default;

void Knob::attach(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                  const juce::String& caption)
{
    // Released first: the assignment below builds the new attachment before it drops the old one,
    // and two parameters would then share the slider for a moment.
    attachment.reset();
    label = caption;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, parameterId, slider);
    parameter = state.getParameter(parameterId);
    if (parameter != nullptr) {
        const auto& range = parameter->getNormalisableRange();
        // The parameter gives its default as 0 to 1, while the slider works in the parameter's own
        // units.
        slider.setDoubleClickReturnValue(
            true, double(range.snapToLegalValue(range.convertFrom0to1(parameter->getDefaultValue()))),
            juce::ModifierKeys::altModifier);
        slider.setTitle(parameter->getName(128));
    }
    repaint();
}

void Knob::nudge(int steps)
{
    if (parameter == nullptr)
        return;
    const auto& range = parameter->getNormalisableRange();
    // A range from 0 to 10 without an interval moves by 0.1 a step.
    const float step = range.interval > 0.0f ? range.interval : (range.end - range.start) * 0.01f;
    const float now = parameter->convertFrom0to1(parameter->getValue());
    const float next = range.snapToLegalValue(juce::jlimit(range.start, range.end, now + float(steps) * step));
    // At the end of the range the limit gives back the present value, and the host is not sent an
    // empty gesture.
    if (next == now)
        return;
    parameter->beginChangeGesture();
    // The host takes values from 0 to 1, so the result is converted back.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(next));
    parameter->endChangeGesture();
}

bool Knob::Dial::keyPressed(const juce::KeyPress& key)
{
    // A bare key code matches only without modifiers, so an arrow with Shift or Ctrl held goes on
    // to the slider's own handling.
    for (const auto& [code, steps] : { std::pair { juce::KeyPress::upKey, 1 }, { juce::KeyPress::rightKey, 1 },
                                       { juce::KeyPress::downKey, -1 }, { juce::KeyPress::leftKey, -1 } })
        if (key == code) {
            StagLnF::keyboardUsed(*this);
            knob.nudge(steps);
            return true;
        }
    return juce::Slider::keyPressed(key);
}

void Knob::setKnobColour(juce::Colour colour) { slider.setColour(juce::Slider::rotarySliderFillColourId, colour); }

// The slider gets what is left above the texts, and no height at all when the knob is lower than
// they are.
void Knob::resized() { slider.setBounds(0, 0, getWidth(), std::max(getHeight() - kTextHeight, 0)); }

void Knob::repaintValueText() { repaint(valueArea()); }

juce::Rectangle<int> Knob::valueArea() const { return { 0, getHeight() - kValueHeight, getWidth(), kValueHeight }; }

void Knob::paint(juce::Graphics& g)
{
    const juce::Rectangle<int> caption(0, getHeight() - kTextHeight, getWidth(), kCaptionHeight);
    // Each text is drawn only if its own strip is being repainted, so repaintValueText() does not
    // draw the caption again.
    if (g.clipRegionIntersects(caption)) {
        g.setColour(juce::Colour(palette::labelText));
        g.setFont(juce::Font(9.5f, juce::Font::plain));
        g.drawText(sprak::translate(label), caption, juce::Justification::centred, true);
    }
    if (g.clipRegionIntersects(valueArea())) {
        g.setColour(juce::Colour(palette::cream));
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(slider.getTextFromValue(slider.getValue()), valueArea(), juce::Justification::centred, false);
    }
}

void Knob::paintOverChildren(juce::Graphics& g)
{
    // Drawn after the children, or the slider would cover part of the mark.
    if (StagLnF::marksFocusOf(*this))
        drawFocusMark(g, getLocalBounds().toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    // Screen readers pass over the knob itself and meet the slider, which attach() titles with the
    // parameter's name.
    return createIgnoredAccessibilityHandler(*this);
}
