#pragma once
// The look of the front plate's controls: dark buttons that light amber when
// on, brass-rimmed combo boxes and knurled knobs. Set once on the main panel,
// so every child inherits it.

#include "editor/LiveCount.h"

#include <juce_gui_basics/juce_gui_basics.h>

class StagLnF : public juce::LookAndFeel_V4 {
public:
    StagLnF();

    // Button::LookAndFeelMethods
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;

    // PopupMenu::LookAndFeelMethods
    juce::Font getPopupMenuFont() override;

    // ComboBox::LookAndFeelMethods
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // Slider::LookAndFeelMethods
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                          float endAngle, juce::Slider&) override;

private:
    LiveCount<StagLnF> live;

    JUCE_DECLARE_NON_COPYABLE(StagLnF)
};
