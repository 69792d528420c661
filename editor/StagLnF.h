#pragma once
// The look of the front plate's controls: dark buttons that light amber when
// on, brass-rimmed combo boxes and knurled knobs. Set once on the main panel,
// so every child inherits it.

#include "editor/LiveCount.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class StagLnF : public juce::LookAndFeel_V4 {
public:
    StagLnF();

    // The control with the keyboard focus is marked while the keyboard is in
    // use, as a web page's focus-visible style does: from a Tab, Shift-Tab,
    // arrow key or Space until the mouse is pressed or its wheel turned.
    // Marking or unmarking repaints the focused control.
    void setFocusShown(bool shown);
    // `c` holds the keyboard focus (itself or in a child) and it is marked.
    bool marksFocus(const juce::Component& c) const { return focusShown && c.hasKeyboardFocus(true); }
    // The same, for a component of any look (only this one marks).
    static bool marksFocusOf(const juce::Component& c);
    // The keyboard was used on `c`: marks the focus when `c` has this look.
    static void keyboardUsed(juce::Component& c);

    // Button::LookAndFeelMethods
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;

    // PopupMenu::LookAndFeelMethods
    juce::Font getPopupMenuFont() override;
    // every menu window of this look: the window that had the keyboard focus
    // when it opened keeps it (MenuFocus)
    void preparePopupMenuWindow(juce::Component& menuWindow) override;

    // TooltipWindow::LookAndFeelMethods: a box of the plate's sections
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

    // ComboBox::LookAndFeelMethods
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    // the text shown while nothing is chosen ("INIT") reads as a name, not dimmed
    void drawComboBoxTextWhenNothingSelected(juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    // Slider::LookAndFeelMethods
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                          float endAngle, juce::Slider&) override;

private:
    // On X, JUCE's peer hands the window system's focus to any of its windows
    // that is pressed, a menu's too (a click on a category that shows its
    // sub-menu, on a preset). The editor's window then forgets which control
    // had the focus, and when it gets the focus back with the next click into
    // it, it restores that control over the one the click just focused: the
    // bank page's search field missed its first click after the factory
    // list's menus, and what was typed went to the list. So while menus of
    // this look are open, the focus goes straight back to the window it was
    // taken from, before that window sees it gone; the menus get their keys
    // through it, as the modal component, as when they were opened by key.
    class MenuFocus final : private juce::ComponentListener {
    public:
        MenuFocus() = default;
        ~MenuFocus() override;
        void track(juce::Component& menuWindow);

    private:
        void componentBroughtToFront(juce::Component& menuWindow) override;
        void componentBeingDeleted(juce::Component& menuWindow) override;

        std::vector<juce::Component::SafePointer<juce::Component>> menus;   // the open menu windows
        juce::Component::SafePointer<juce::Component> focusedBefore;   // in the window that keeps the focus

        JUCE_DECLARE_NON_COPYABLE(MenuFocus)
    };

    bool focusShown = false;
    MenuFocus menuFocus;
    LiveCount<StagLnF> live;

    JUCE_DECLARE_NON_COPYABLE(StagLnF)
};
