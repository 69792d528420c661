/*
 * Writes parameters by their host index, each write a complete gesture, and reads them back in
 * their own range. An index outside the list, or a parameter that has no range, is ignored on
 * writing and reads as 0.
 */
#pragma once
// Parameter writes from the message thread, each a host-notifying change:
// begin gesture, set, end gesture.

#include "processor/MidiInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace snurk {

class GestureWriter final : public ParameterWriter {
public:
    explicit GestureWriter(juce::AudioProcessor& p) : params(p.getParameters()) {}

    int numParameters() const override { return params.size(); }

    void setWithGesture(int index, float value) override
    {
        // The range is needed here to normalise the value; the call below looks the index up again
        // and does the actual write.
        if (auto* p = ranged(index))
            setNormalisedWithGesture(index, p->convertTo0to1(value));
    }

    void setNormalisedWithGesture(int index, float normalised) override
    {
        auto* p = ranged(index);
        if (p == nullptr)
            return;
        p->beginChangeGesture();
        // The limit turns 1.2 into 1.0 before the host hears of it.
        p->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, normalised));
        p->endChangeGesture();
    }

    float currentValue(int index) const override
    {
        auto* p = ranged(index);
        return p == nullptr ? 0.0f : p->convertFrom0to1(p->getValue());
    }

private:
    juce::RangedAudioParameter* ranged(int index) const
    {
        return juce::isPositiveAndBelow(index, params.size()) ? dynamic_cast<juce::RangedAudioParameter*>(params[index])
                                                              : nullptr;
    }

    // Refers to the processor's own list, so the processor must outlive this writer.
    const juce::Array<juce::AudioProcessorParameter*>& params;
};

} // namespace snurk
