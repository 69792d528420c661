#pragma once
// The header's painted buttons. The language button: "SV" and "EN" side by
// side, the language shown lit in orange, the other grey, in a thin frame
// that lights while the mouse is over it. The undo and redo buttons: a
// curved arrow, back or forward, on a button of the plate's look, faded
// while there is nothing to undo or redo. What a click does is the panel's
// (onClick).

#include <juce_gui_basics/juce_gui_basics.h>

namespace sprak {

class Knapp : public juce::Button {
public:
    static constexpr juce::uint32 kActive = 0xffff8a1f;
    static constexpr juce::uint32 kInactive = 0xff8b8e91;
    static constexpr juce::uint32 kFrame = 0xff34383b;

    Knapp();

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    JUCE_DECLARE_NON_COPYABLE(Knapp)
};

} // namespace sprak

// Undo (an arrow bending back to the left) or redo (mirrored). Its text is
// not shown; it names the button for screen readers.
class HistoryButton : public juce::Button {
public:
    HistoryButton();

    void setForward(bool redo);

    void paintButton(juce::Graphics&, bool highlighted, bool down) override;

private:
    bool forward = false;

    JUCE_DECLARE_NON_COPYABLE(HistoryButton)
};
