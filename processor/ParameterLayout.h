#pragma once
// The host parameter layout, built from the catalogue.

#include <juce_audio_processors/juce_audio_processors.h>

namespace snurk {

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace snurk
