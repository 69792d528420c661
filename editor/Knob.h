#pragma once
// A knob of the front plate: a rotary slider with its caption and value text
// underneath, bound to one parameter.

#include "editor/LiveCount.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Knob : public juce::Component {
public:
    Knob();
    ~Knob() override;

    // Binds the knob to `parameterId` (nothing is bound when the parameter is
    // missing) and sets its caption, stored in Swedish and translated when
    // painted. A double-click or an Alt-click returns the parameter to its
    // default.
    void attach(juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                const juce::String& caption);

    // The colour of the tick ring.
    void setKnobColour(juce::Colour colour);

    juce::Slider& getSlider() { return slider; }
    const juce::String& getLabel() const { return label; }

    // Moves the bound parameter by `steps` steps of its own (its interval, or
    // a hundredth of its range when it has none), clamped to the range, as
    // one host gesture; nothing when it is already at the end. The arrow keys
    // of a focused knob do this (up and right +1, down and left -1).
    void nudge(int steps);

    // Repaints the value text alone: for a text that follows another
    // parameter too (SPEED follows SYNK, rows A and B follow RANGE 5V).
    void repaintValueText();

    void resized() override;
    void paint(juce::Graphics&) override;
    // the keyboard focus mark, around the whole knob (its look and feel
    // says whether it is shown)
    void paintOverChildren(juce::Graphics&) override;
    void focusOfChildComponentChanged(FocusChangeType) override { repaint(); }

private:
    juce::Rectangle<int> valueArea() const;

    // the slider speaks for the knob
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // the knob's slider, whose plain arrow keys nudge the parameter
    class Dial final : public juce::Slider {
    public:
        explicit Dial(Knob& k) : knob(k) {}
        bool keyPressed(const juce::KeyPress&) override;

    private:
        Knob& knob;
    };

    Dial slider { *this };
    juce::String label;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    LiveCount<Knob> live;

    JUCE_DECLARE_NON_COPYABLE(Knob)
};
