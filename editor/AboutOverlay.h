#pragma once
// The about card: covers the whole plate, dimming it, with a card that tells
// where the instrument comes from. Any click on it closes it; it changes and
// stores nothing.

#include "editor/ArtCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AboutOverlay : public juce::Component {
public:
    // name and subtitle: the footer's product name and kind
    AboutOverlay(const juce::String& name, const juce::String& subtitle);

    // (While it is open it holds the keyboard focus: the panel keeps its keys
    // off the plate.)
    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // The story in the current language: its plain fragments in cream, the
    // club's name and the sibling instruments in bold amber.
    static juce::AttributedString story();

    // The card's top-left corner for an overlay of this size.
    static juce::Point<int> cardOrigin(int width, int height);

private:
    void paintCard(juce::Graphics& g);

    juce::String name, subtitle;
    ArtCache card;

    JUCE_DECLARE_NON_COPYABLE(AboutOverlay)
};
