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

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    // the slider speaks for the knob
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    juce::Slider slider;
    juce::String label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    LiveCount<Knob> live;

    JUCE_DECLARE_NON_COPYABLE(Knob)
};
