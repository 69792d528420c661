#include "editor/Knob.h"

#include "editor/Palette.h"
#include "editor/Sprak.h"

#include <algorithm>

namespace {
constexpr int kTextHeight = 26;   // caption and value under the knob
}

Knob::Knob()
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRotaryParameters(1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setDoubleClickReturnValue(false, 0.0, juce::ModifierKeys::altModifier);
    slider.setWantsKeyboardFocus(true);
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible(slider);
}

Knob::~Knob() = default;

void Knob::attach(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                  const juce::String& caption)
{
    attachment.reset();
    label = caption;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, parameterId, slider);
    if (auto* parameter = state.getParameter(parameterId)) {
        const auto& range = parameter->getNormalisableRange();
        slider.setDoubleClickReturnValue(
            true, double(range.snapToLegalValue(range.convertFrom0to1(parameter->getDefaultValue()))),
            juce::ModifierKeys::altModifier);
        slider.setTitle(parameter->getName(128));
    }
    repaint();
}

void Knob::setKnobColour(juce::Colour colour) { slider.setColour(juce::Slider::rotarySliderFillColourId, colour); }

void Knob::resized() { slider.setBounds(0, 0, getWidth(), std::max(getHeight() - kTextHeight, 0)); }

void Knob::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour(juce::Colour(palette::labelText));
    g.setFont(juce::Font(9.5f, juce::Font::plain));
    g.drawText(sprak::translate(label), juce::Rectangle<int>(0, h - kTextHeight, w, 12),
               juce::Justification::centred, true);
    g.setColour(juce::Colour(palette::cream));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(slider.getTextFromValue(slider.getValue()), juce::Rectangle<int>(0, h - 14, w, 14),
               juce::Justification::centred, false);
}

std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler(*this);
}
