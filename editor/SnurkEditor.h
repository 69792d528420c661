#pragma once
// The plug-in window: holds the front plate at its logical 1290 × 780 and
// shows it whole at whatever size the window is, scaled by the smaller of
// width ÷ 1290 and height ÷ 780 and centred, the margin around it in the
// panel's background. The corner keeps the plate's proportions between half
// and one and a half times its size; a host may give the window any size.
// The standalone program's window (JUCE's, around the editor) keeps the
// corner's limits and proportions, and tells the window manager them.
// The scale shown is kept in the plug-in state, so the window reopens at the
// size the user left.

#include "editor/LiveCount.h"
#include "editor/SnurkPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SnurkProcessor;

class SnurkEditor : public juce::AudioProcessorEditor, private juce::ComponentListener {
public:
    explicit SnurkEditor(SnurkProcessor& processor);
    ~SnurkEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void setScaleFactor(float newScale) override;
    // With nothing focused the window's keys come here: the panel takes them
    // (Tab then starts at its first control).
    bool keyPressed(const juce::KeyPress& key) override { return panel.keyPressed(key); }

    SnurkPanel& getPanel() { return panel; }

    static constexpr float kMinimumScale = 0.5f;
    static constexpr float kMaximumScale = 1.5f;
    static constexpr int kCornerSize = 18;   // the resize corner, as JUCE draws its own

private:
    // The scale the plate is shown at in a window of that size, and where it
    // sits in it.
    static float plateScale(int width, int height);
    static juce::Rectangle<float> plateArea(int width, int height);

    // The plate's proportions and the window's limits. The host reads them
    // from the editor's constrainer (a VST3 host that asks is told them); the
    // corner keeps to them.
    struct PlateLimits : juce::ComponentBoundsConstrainer {
        PlateLimits();
    };
    // What a host sets is taken as it is (an LV2 host sets the size through
    // the constrainer): the plate fits itself into it.
    struct HostLimits : PlateLimits {
        void checkBounds(juce::Rectangle<int>&, const juce::Rectangle<int>&, const juce::Rectangle<int>&, bool, bool,
                         bool, bool) override {}
    };

    // What the window system is told of the window's sizes: by the LV2
    // editor and by the standalone program's window, nothing otherwise. JUCE
    // rewrites a window's X size hints whenever it sizes or moves the window,
    // so they are written again after each change.
    void tellTheWindowItsSizes();
    // An LV2 host that embeds the window through suil (jalv, Ardour) sizes
    // it to the host's own window, and takes the smallest size it may give
    // from the window's X size hints, else from the last size the plug-in
    // asked for: the host window could then never be made smaller than the
    // size it opened at.
    void tellHostTheSmallestSize();
    // The standalone program's window is the editor with JUCE's title bar and
    // border around it, and a window manager would give it any size. It is
    // told the corner's limits with that frame added, and the plate's
    // proportions inside the frame: in its X size hints, and in its
    // constrainer's limits, from which JUCE's window answers the window
    // system on Windows (the constrainer checks a size with the editor's,
    // which in the standalone is the corner's).
    void limitTheStandaloneWindow();
    // the standalone's window moved or resized (JUCE rewrote its hints)
    void componentMovedOrResized(juce::Component&, bool, bool) override { tellTheWindowItsSizes(); }
    juce::ResizableWindow* standaloneWindow() const;

    SnurkProcessor& processor;
    SnurkPanel panel;
    HostLimits hostLimits;
    PlateLimits cornerLimits;
    juce::ResizableCornerComponent corner { this, &cornerLimits };
    juce::Component::SafePointer<juce::Component> followedWindow;   // the standalone's window, listened to
    bool constructed = false;   // resizes while constructing store no scale
    juce::uint32 hintedWindow = 0;   // the window last painted, by its peer's id
    LiveCount<SnurkEditor> live;

    JUCE_DECLARE_NON_COPYABLE(SnurkEditor)
};
