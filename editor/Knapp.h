#pragma once
// The language button in the header: "SV" and "EN" side by side, the
// language shown lit in orange, the other grey, in a thin frame that lights
// while the mouse is over it. What a click does is the panel's (onClick).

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
