/*
 * Draws a dimmed layer with a centred question box and keeps at most one pending action for it.
 * Asking stores the text and the action, then shows the layer; confirming and cancelling both drop
 * the action and hide it, but only confirming runs it. Button clicks and the key handler both end
 * in those same two methods, so mouse and keyboard cannot differ in effect.
 */
#include "deep/Confirmation.h"

#include "editor/Palette.h"

namespace snurk::deepview {

namespace {
constexpr int kBoxWidth = 560;
constexpr int kBoxHeight = 150;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 36;
constexpr float kCorner = 3.0f;
constexpr float kDimAlpha = 0.75f;
} // namespace

Confirmation::Confirmation()
{
    setInterceptsMouseClicks(true, true);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    confirmButton.setComponentID("confirm");
    dismissButton.setComponentID("cancel");
    confirmButton.onClick = [this] { confirm(); };
    dismissButton.onClick = [this] { cancel(); };
    for (auto* button : { &confirmButton, &dismissButton }) {
        button->setWantsKeyboardFocus(true);
        addAndMakeVisible(*button);
    }
    setVisible(false);
}

// Asking again while a question is open replaces its text and action; the earlier action never
// runs.
void Confirmation::ask(const juce::String& question, const juce::String& actionText, const juce::String& cancelText,
                       std::function<void()> onConfirm)
{
    text = question;
    action = std::move(onConfirm);
    confirmButton.setButtonText(actionText);
    dismissButton.setButtonText(cancelText);
    setVisible(true);
    toFront(false);
    repaint();
    // Only a component on screen can take the focus, so this follows setVisible.
    if (isShowing())
        dismissButton.grabKeyboardFocus();
}

void Confirmation::cancel()
{
    action = nullptr;
    setVisible(false);
}

void Confirmation::confirm()
{
    // The action is moved out and the box hidden before it runs, so the action may itself ask a
    // new question without that being cleared afterwards.
    auto run = std::move(action);
    action = nullptr;
    setVisible(false);
    if (run)
        run();
}

juce::Rectangle<int> Confirmation::box() const
{
    return getLocalBounds().withSizeKeepingCentre(kBoxWidth, kBoxHeight);
}

void Confirmation::resized()
{
    const auto b = box();
    // In the 150-pixel box the buttons start 150 - 24 - 36 = 90 below its top, clear of the
    // question, which ends at 22 + 50 = 72.
    const int y = b.getBottom() - 24 - kButtonHeight;
    confirmButton.setBounds(b.getCentreX() - 12 - kButtonWidth, y, kButtonWidth, kButtonHeight);
    dismissButton.setBounds(b.getCentreX() + 12, y, kButtonWidth, kButtonHeight);
}

void Confirmation::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(palette::background).withAlpha(kDimAlpha));
    const auto b = box().toFloat();
    g.setColour(juce::Colour(palette::sectionBox));
    g.fillRoundedRectangle(b, kCorner);
    g.setColour(juce::Colour(palette::brass));
    g.drawRoundedRectangle(b.reduced(0.5f), kCorner, 1.2f);
    g.setColour(juce::Colour(palette::cream));
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    g.drawFittedText(text, box().reduced(24, 0).withTrimmedTop(22).withHeight(50), juce::Justification::centred, 2);
}

bool Confirmation::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey) {
        cancel();
        return true;
    }
    auto* focused = getCurrentlyFocusedComponent();
    // isKeyCode ignores modifiers, so Shift-Tab lands here too; with two buttons both directions
    // are the same swap.
    if (key.isKeyCode(juce::KeyPress::tabKey)) {
        (focused == &confirmButton ? dismissButton : confirmButton).grabKeyboardFocus();
        return true;
    }
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey) {
        if (auto* button = dynamic_cast<juce::Button*>(focused); button != nullptr && isParentOf(button))
            button->triggerClick();
        return true;
    }
    return false;
}

} // namespace snurk::deepview
