#pragma once
// A small confirmation over the deep view's page, in the plate's look: a
// question about one thing (a bank entry, by its name) and two buttons, the
// action and "Cancel". While it is shown it covers the page, so that nothing
// behind it takes a click, and it holds the keyboard: Tab and Shift-Tab move
// between its buttons, Space and Return press the focused one, Escape
// cancels. The focus starts on "Cancel".

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace snurk::deepview {

class Confirmation : public juce::Component {
public:
    Confirmation();

    // Shows the question with the action's and the cancel button's texts;
    // `onConfirm` runs (once) when the action is pressed, after the
    // confirmation has closed. Cancelling closes it and does nothing else.
    void ask(const juce::String& question, const juce::String& action, const juce::String& cancel,
             std::function<void()> onConfirm);
    void cancel();

    bool isAsking() const { return isVisible(); }
    juce::TextButton& actionButton() { return confirmButton; }
    juce::TextButton& cancelButton() { return dismissButton; }
    juce::String question() const { return text; }

    void paint(juce::Graphics&) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress&) override;

    // The box with the question and the buttons, in the component's own
    // coordinates: centred.
    juce::Rectangle<int> box() const;

private:
    void confirm();

    juce::String text;
    juce::TextButton confirmButton, dismissButton;
    std::function<void()> action;

    JUCE_DECLARE_NON_COPYABLE(Confirmation)
};

} // namespace snurk::deepview
