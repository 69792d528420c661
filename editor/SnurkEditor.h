#pragma once
// The plug-in window: holds the front plate at its logical 1290 × 780 and
// scales it to the window, which keeps the plate's proportions between half
// and one and a half times its size. The chosen scale is kept in the plug-in
// state, so the window reopens at the size the user left.

#include "editor/LiveCount.h"
#include "editor/SnurkPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SnurkProcessor;

class SnurkEditor : public juce::AudioProcessorEditor {
public:
    explicit SnurkEditor(SnurkProcessor& processor);
    ~SnurkEditor() override;

    void resized() override;
    // With nothing focused the window's keys come here: the panel takes them
    // (Tab then starts at its first control).
    bool keyPressed(const juce::KeyPress& key) override { return panel.keyPressed(key); }

    SnurkPanel& getPanel() { return panel; }

    static constexpr float kMinimumScale = 0.5f;
    static constexpr float kMaximumScale = 1.5f;

private:
    SnurkProcessor& processor;
    SnurkPanel panel;
    bool constructed = false;   // resizes while constructing store no scale
    LiveCount<SnurkEditor> live;

    JUCE_DECLARE_NON_COPYABLE(SnurkEditor)
};
