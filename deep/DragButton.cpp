// The MIDI page's drag source.

#include "deep/DeepPanel.h"

namespace {
constexpr int kDragThreshold = 5;   // pixels, rounded, that a press must move before it drags
}

void DeepPanel::Drag::mouseDown(const juce::MouseEvent& e)
{
    started = false;
    juce::TextButton::mouseDown(e);
}

void DeepPanel::Drag::mouseDrag(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDrag(e);
    if (started || e.getDistanceFromDragStart() <= kDragThreshold)
        return;
    started = true;
    if (onDragStart)
        onDragStart();
}
