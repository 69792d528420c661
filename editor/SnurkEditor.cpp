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
    // JUCE's standalone window checks a size it is given with the editor's
    // constrainer: there the corner's limits hold; a host's sizes are taken
    // as they come
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        setConstrainer(&cornerLimits);
    else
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
SnurkEditor::~SnurkEditor()
{
    if (followedWindow != nullptr)
        followedWindow->removeComponentListener(this);
    processor.endOpenGestures();
}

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
        tellTheWindowItsSizes();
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
    tellTheWindowItsSizes();
}

void SnurkEditor::parentSizeChanged() { tellTheWindowItsSizes(); }

void SnurkEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    // the standalone's window is moved by its title bar and resized by its
    // border without the editor hearing of a move
    juce::Component* window = standaloneWindow();
    if (window != followedWindow.getComponent()) {
        if (followedWindow != nullptr)
            followedWindow->removeComponentListener(this);
        followedWindow = window;
        if (window != nullptr)
            window->addComponentListener(this);
    }
    tellTheWindowItsSizes();
}

void SnurkEditor::setScaleFactor(float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor(newScale);
    tellTheWindowItsSizes();
}

void SnurkEditor::tellTheWindowItsSizes()
{
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_LV2)
        tellHostTheSmallestSize();
    else if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        limitTheStandaloneWindow();
}

void SnurkEditor::tellHostTheSmallestSize()
{
    // the window JUCE's LV2 wrapper puts on the host's: the editor's parent
    auto* window = getParentComponent();
    auto* peer = getPeer();
    if (window == nullptr || peer == nullptr || &peer->getComponent() != window)
        return;
    const auto smallest = window->getLocalArea(this, juce::Rectangle<int>(hostLimits.getMinimumWidth(),
                                                                          hostLimits.getMinimumHeight()).toFloat())
                          * float(peer->getPlatformScaleFactor());
    nativewindow::SizeHints hints;
    hints.minWidth = juce::roundToInt(smallest.getWidth());
    hints.minHeight = juce::roundToInt(smallest.getHeight());
    nativewindow::setSizeHints(peer->getNativeHandle(), hints);
}

juce::ResizableWindow* SnurkEditor::standaloneWindow() const
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return nullptr;
    auto* window = dynamic_cast<juce::ResizableWindow*>(getTopLevelComponent());
    return window != nullptr && window->isOnDesktop() ? window : nullptr;
}

void SnurkEditor::limitTheStandaloneWindow()
{
    auto* window = standaloneWindow();
    auto* peer = getPeer();
    if (window == nullptr || peer == nullptr || &peer->getComponent() != window)
        return;
    // the frame: all of the window that is not the editor (the title bar,
    // the border, a notice the wrapper may show above the editor)
    const auto editorArea = window->getLocalArea(this, getLocalBounds().toFloat());
    const float frameWidth = float(window->getWidth()) - editorArea.getWidth();
    const float frameHeight = float(window->getHeight()) - editorArea.getHeight();
    const auto withFrame = [&](int width, int height) {
        const auto plate = window->getLocalArea(this, juce::Rectangle<int>(width, height).toFloat());
        return juce::Point<float>(plate.getWidth() + frameWidth, plate.getHeight() + frameHeight);
    };
    const auto smallest = withFrame(cornerLimits.getMinimumWidth(), cornerLimits.getMinimumHeight());
    const auto largest = withFrame(cornerLimits.getMaximumWidth(), cornerLimits.getMaximumHeight());

    if (auto* limits = window->getConstrainer()) {
        const auto min = smallest.roundToInt(), max = largest.roundToInt();
        if (limits->getMinimumWidth() != min.x || limits->getMinimumHeight() != min.y
            || limits->getMaximumWidth() != max.x || limits->getMaximumHeight() != max.y)
            limits->setSizeLimits(min.x, min.y, max.x, max.y);
    }

    const auto pixels = [f = float(peer->getPlatformScaleFactor())](float length) { return juce::roundToInt(f * length); };
    nativewindow::SizeHints hints;
    hints.minWidth = pixels(smallest.x);
    hints.minHeight = pixels(smallest.y);
    hints.maxWidth = pixels(largest.x);
    hints.maxHeight = pixels(largest.y);
    hints.baseWidth = pixels(frameWidth);
    hints.baseHeight = pixels(frameHeight);
    hints.aspectWidth = layout::kWidth;
    hints.aspectHeight = layout::kHeight;
    nativewindow::setSizeHints(peer->getNativeHandle(), hints);
}
