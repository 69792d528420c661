#include "editor/SnurkEditor.h"

#include "editor/Palette.h"
#include "editor/PanelLayout.h"
#include "editor/NativeWindow.h"
#include "processor/SnurkProcessor.h"

#include <algorithm>
#include <cmath>

namespace {

// s × length in 32-bit float, to the nearest pixel with ties to even
int scaled(float s, int length) { return int(std::nearbyint(s * float(length))); }

} // namespace

SnurkEditor::PlateLimits::PlateLimits()
{
    setFixedAspectRatio(double(layout::kWidth) / double(layout::kHeight));
    setSizeLimits(scaled(kMinimumScale, layout::kWidth), scaled(kMinimumScale, layout::kHeight),
                  scaled(kMaximumScale, layout::kWidth), scaled(kMaximumScale, layout::kHeight));
}

SnurkEditor::SnurkEditor(SnurkProcessor& p) : juce::AudioProcessorEditor(p), processor(p), panel(p)
{
    setOpaque(true);
    addAndMakeVisible(panel);
    setConstrainer(&hostLimits);
    setResizable(true, false);   // the host may resize; the corner is our own
    // An LV2 host sizes the window to its own and does not make its own
    // smaller when the plug-in asks, so a corner could only ever grow it
    // there; the host's window frame resizes it instead.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2) {
        corner.setAlwaysOnTop(true);
        addAndMakeVisible(corner);
    }

    // a stored scale that is not a number (a damaged state) opens at the default
    const float stored = float(processor.getEditorScale());
    const float s = std::isfinite(stored) ? std::clamp(stored, kMinimumScale, kMaximumScale) : float(SnurkProcessor::kDefaultEditorScale);
    setSize(scaled(s, layout::kWidth), scaled(s, layout::kHeight));
    constructed = true;
}

// A control's attachment ends its gesture only when the drag ends; a window
// closed in the middle of one leaves it to the processor.
SnurkEditor::~SnurkEditor() { processor.endOpenGestures(); }

float SnurkEditor::plateScale(int width, int height)
{
    return std::min(float(width) / float(layout::kWidth), float(height) / float(layout::kHeight));
}

juce::Rectangle<float> SnurkEditor::plateArea(int width, int height)
{
    // whole pixels of margin, so that the plate's edges stay sharp (where
    // the plate fills a side, its size may come out a hair over it)
    const float s = plateScale(width, height);
    const float w = s * float(layout::kWidth), h = s * float(layout::kHeight);
    return { std::round(0.5f * (float(width) - w)), std::round(0.5f * (float(height) - h)), w, h };
}

void SnurkEditor::paint(juce::Graphics& g)
{
    // the margin the plate leaves, and the pixels its edges only partly cover
    // (the plate paints the rest)
    const auto plate = plateArea(getWidth(), getHeight());
    g.excludeClipRegion(juce::Rectangle<int>::leftTopRightBottom(int(std::ceil(plate.getX())), int(std::ceil(plate.getY())),
                                                                 int(std::floor(plate.getRight())),
                                                                 int(std::floor(plate.getBottom()))));
    g.fillAll(juce::Colour(palette::background));

    // JUCE sizes a new window once more when it first paints it
    if (auto* peer = getPeer(); peer != nullptr && peer->getUniqueID() != hintedWindow) {
        hintedWindow = peer->getUniqueID();
        tellHostTheSmallestSize();
    }
}

void SnurkEditor::resized()
{
    const float s = plateScale(getWidth(), getHeight());
    const auto plate = plateArea(getWidth(), getHeight());
    panel.setBounds(0, 0, layout::kWidth, layout::kHeight);
    panel.setTransform(juce::AffineTransform::scale(s).translated(plate.getX(), plate.getY()));
    corner.setBounds(getWidth() - kCornerSize, getHeight() - kCornerSize, kCornerSize, kCornerSize);
    if (constructed && s > 0.0f)
        processor.setEditorScale(double(s));
    tellHostTheSmallestSize();
}

void SnurkEditor::parentSizeChanged() { tellHostTheSmallestSize(); }

void SnurkEditor::setScaleFactor(float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor(newScale);
    tellHostTheSmallestSize();
}

void SnurkEditor::tellHostTheSmallestSize()
{
    // the window JUCE's LV2 wrapper puts on the host's: the editor's parent
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;
    auto* window = getParentComponent();
    auto* peer = getPeer();
    if (window == nullptr || peer == nullptr || &peer->getComponent() != window)
        return;
    const auto smallest = window->getLocalArea(this, juce::Rectangle<int>(hostLimits.getMinimumWidth(),
                                                                          hostLimits.getMinimumHeight()).toFloat())
                          * float(peer->getPlatformScaleFactor());
    nativewindow::setMinimumSize(peer->getNativeHandle(), juce::roundToInt(smallest.getWidth()),
                              juce::roundToInt(smallest.getHeight()));
}
