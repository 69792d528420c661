#include "editor/SnurkEditor.h"

#include "editor/PanelLayout.h"
#include "processor/SnurkProcessor.h"

#include <algorithm>
#include <cmath>

namespace {

// s × length in 32-bit float, to the nearest pixel with ties to even
int scaled(float s, int length) { return int(std::nearbyint(s * float(length))); }

} // namespace

SnurkEditor::SnurkEditor(SnurkProcessor& p) : juce::AudioProcessorEditor(p), processor(p), panel(p)
{
    addAndMakeVisible(panel);
    setResizable(true, true);
    getConstrainer()->setFixedAspectRatio(double(layout::kWidth) / double(layout::kHeight));
    setResizeLimits(scaled(kMinimumScale, layout::kWidth), scaled(kMinimumScale, layout::kHeight),
                    scaled(kMaximumScale, layout::kWidth), scaled(kMaximumScale, layout::kHeight));

    // a stored scale that is not a number (a damaged state) opens at the default
    const float stored = float(processor.getEditorScale());
    const float s = std::isfinite(stored) ? std::clamp(stored, kMinimumScale, kMaximumScale) : float(SnurkProcessor::kDefaultEditorScale);
    setSize(scaled(s, layout::kWidth), scaled(s, layout::kHeight));
    constructed = true;
}

SnurkEditor::~SnurkEditor() = default;

void SnurkEditor::resized()
{
    const float s = float(getWidth()) / float(layout::kWidth);
    panel.setBounds(0, 0, layout::kWidth, layout::kHeight);
    panel.setTransform(juce::AffineTransform::scale(s));
    if (constructed && getWidth() >= 1)
        processor.setEditorScale(double(s));
}
