// The keyboard on the plate: Tab and Shift-Tab in reading order, the arrow
// keys on a knob, Space on a button.

#include "EditorFixture.h"

#include "deep/Confirmation.h"
#include "editor/PanelLayout.h"
#include "editor/SnurkEditor.h"
#include "presets/Bank.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using snurk::test::deliverPostedMessages;
using snurk::test::GestureLog;
using snurk::test::HeadlessFixture;

// Shift is part of the key press itself, so walking back needs a press of its own; the 0 stands
// for no typed character.
const juce::KeyPress kTab(juce::KeyPress::tabKey), kShiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

// What takes the keyboard for a control: a knob's slider, or the control.
juce::Component* keyTarget(SnurkPanel& panel, const juce::String& key)
{
    // Gives nullptr for a key that findControl finds nothing for, since a dynamic_cast of nullptr
    // is nullptr too. The tests use the result without a check, so a key they name must exist on
    // the plate.
    auto* c = panel.findControl(key);
    if (auto* knob = dynamic_cast<Knob*>(c))
        return &knob->getSlider();
    return c;
}

// The key of the control that holds the focus.
juce::String focusedKey(SnurkPanel& panel)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Step controls are listed by their row's key with the step number, counted from 1, put after
    // it, as in "a3".
    std::vector<juce::String> keys { layout::kLanguageKey };
    for (int n = 1; n <= layout::kSteps; ++n)
        for (const auto& row : layout::kStepControls)
            keys.push_back(row.key + juce::String(n));
    for (const auto& row : layout::kControls)
        keys.push_back(row.key);
    // The match is on the component itself: focus on a child inside a control, or in the deep
    // view, comes out as "something else". Each listed key must lead to a component, as a nullptr
    // target would equal the nullptr of no focus and be taken for the focused control.
    for (const auto& key : keys)
        if (keyTarget(panel, key) == focused)
            return key;
    return focused == nullptr ? "nothing" : "something else";
}

TEST(PanelKeyboard, TabWalksThePlateInReadingOrderAndShiftTabWalksBack)
{
    HeadlessFixture f;
    f.leaveSomethingToUndoAndRedo();   // neither history button is disabled
    keyTarget(*f.panel, "undo")->grabKeyboardFocus();
    std::vector<juce::String> forwards { focusedKey(*f.panel) };
    // The list starts with "undo", so the size test lets the first Tab through before the walk may
    // end on "undo". The limit of 400 makes an order that does not come round fail below, not loop
    // for ever.
    for (int i = 0; i < 400 && (forwards.size() == 1 || forwards.back() != "undo"); ++i) {
        f.panel->press(kTab);
        forwards.push_back(focusedKey(*f.panel));
    }
    ASSERT_EQ(forwards.back(), "undo") << "Tab comes round again";
    // The second "undo" only closed the circle; without it the list holds one entry for each stop.
    forwards.pop_back();

    // every control of the plate once, and the language button
    EXPECT_EQ(forwards.size(), size_t(layout::kControlCount + 1));
    // A set drops duplicates, so equal sizes mean that Tab stopped nowhere twice.
    EXPECT_EQ(std::set<juce::String>(forwards.begin(), forwards.end()).size(), forwards.size());
    EXPECT_EQ(std::count(forwards.begin(), forwards.end(), "something else"), 0);

    // the header left to right, then section by section, line by line
    const auto at = [&](const char* key) {
        // A key that Tab did not reach gets the position after the last one, forwards.size().
        return int(std::find(forwards.begin(), forwards.end(), key) - forwards.begin());
    };
    // Neighbours within a run must follow each other directly; nothing is asked between one run
    // and the next. Several runs lie across the end of a line, as "on12" then "a1": the twelfth
    // step's control leads to the first step's in the line below.
    const std::vector<std::vector<const char*>> runs = {
        { "undo", "redo", "bank", "panic", "deep", "language", "speed", "mode", "synk" },
        { "multi", "gateC", "on1", "on2" },
        { "on12", "a1" },
        { "c12", "slapPa", "slap1" },
        { "slap12", "tidPa", "tidLas", "tid1" },
        { "t12", "lin", "x2", "d2", "clockSource", "ctill", "range5", "vard", "midisteg", "destA" },
        { "destAB", "keyboard", "fine", "ccA" },
        { "trigkanal", "presetPrevious", "presetBox", "presetNext", "randomA", "randomB", "randomC", "randomSlap",
          "kryp", "kall", "randomTid", "randomAll", "home" },
    };
    for (const auto& run : runs)
        for (size_t i = 1; i < run.size(); ++i)
            EXPECT_EQ(at(run[i]), at(run[i - 1]) + 1) << run[i - 1] << " then " << run[i];
    EXPECT_EQ(forwards.back(), "home");

    // The forward walk left the focus on "undo" again. The first Shift-Tab therefore lands on
    // "home" and the last one on "undo", so the list has to be turned round before it can equal
    // the forward one.
    std::vector<juce::String> backwards;
    for (size_t i = 0; i < forwards.size(); ++i) {
        f.panel->press(kShiftTab);
        backwards.push_back(focusedKey(*f.panel));
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, forwards);
}

TEST(PanelKeyboard, WithTheDeepViewOpenTabWalksTheHeaderAndTheDeepView)
{
    HeadlessFixture f;
    f.panel->click("deep");
    auto& deep = f.panel->deepView();
    // The language button is the header's last stop before the deep view: on the closed plate
    // "speed" comes next, here the first tab has to.
    keyTarget(*f.panel, layout::kLanguageKey)->grabKeyboardFocus();
    f.panel->press(kTab);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), deep.findChildWithID("tab0"));
    f.panel->press(kShiftTab);
    EXPECT_EQ(focusedKey(*f.panel), layout::kLanguageKey);

    // the deep view's own controls (a slider's value box among them), then the header again
    f.panel->press(kTab);
    int inDeep = 0;
    // The header starts at "bank" here because this fixture has no history, and disabled undo and
    // redo buttons are passed over. Stops in the deep view read as "something else", so a plate
    // key other than "bank" ends the test and is named in the message.
    for (int i = 0; i < 400 && focusedKey(*f.panel) != "bank"; ++i) {
        const auto key = focusedKey(*f.panel);
        ASSERT_EQ(key, "something else") << key << " is behind the deep view";
        EXPECT_TRUE(deep.isParentOf(juce::Component::getCurrentlyFocusedComponent()));
        ++inDeep;
        f.panel->press(kTab);
    }
    EXPECT_EQ(focusedKey(*f.panel), "bank");
    // A lower bound, so that the deep view may gain controls, while a walk that leaves it after a
    // few stops still fails.
    EXPECT_GT(inDeep, 60);
}

TEST(PanelKeyboard, ArrowKeysNudgeAFocusedKnobOneStepAsOneGesture)
{
    // A case with 0 gestures expects the key to leave the value as it was, because the knob is at
    // its end or the key is not one for nudging.
    struct Case {
        const char* knob;
        float start;
        juce::KeyPress key;
        float after;
        int gestures;
    } cases[] = {
        { "a3", 0.5f, juce::KeyPress(juce::KeyPress::upKey), 0.51f, 1 },
        { "a3", 0.5f, juce::KeyPress(juce::KeyPress::rightKey), 0.51f, 1 },
        { "a3", 0.5f, juce::KeyPress(juce::KeyPress::downKey), 0.49f, 1 },
        { "lin", 2.0f, juce::KeyPress(juce::KeyPress::leftKey), 1.95f, 1 },       // a hundredth of 0 ... 5
        { "mode", 2.0f, juce::KeyPress(juce::KeyPress::upKey), 3.0f, 1 },          // one choice
        { "mode", 5.0f, juce::KeyPress(juce::KeyPress::upKey), 5.0f, 0 },          // already at the end
        { "vaxelB", 0.0f, juce::KeyPress(juce::KeyPress::downKey), 0.0f, 0 },
        { "ccB", 64.0f, juce::KeyPress(juce::KeyPress::downKey), 63.0f, 1 },
        { "a3", 0.5f, juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0), 0.5f, 0 },
        { "a3", 0.5f, juce::KeyPress(juce::KeyPress::spaceKey), 0.5f, 0 },
    };
    for (const auto& c : cases) {
        // A fixture for each case, so that no value, focus or gesture carries over from the case
        // before.
        HeadlessFixture f;
        f.set(c.knob, c.start);
        keyTarget(*f.panel, c.knob)->grabKeyboardFocus();
        // Made after the value is set and the focus taken, so that it logs the key press alone.
        GestureLog log(f.host.processor());
        f.panel->press(c.key);
        deliverPostedMessages();
        // Values such as 0.51 and 1.95 have no exact float, hence the tolerance.
        EXPECT_NEAR(f.get(c.knob), c.after, 1e-5) << c.knob << " " << c.key.getTextDescription();
        const auto gestures = log.gestures();
        EXPECT_EQ(gestures.size(), size_t(c.gestures)) << c.knob << " " << c.key.getTextDescription();
        // The size above counts the log's entries; the entry's own count must be 1 too, or two
        // gestures for one press would pass. With no gestures there is no first entry to look at.
        if (c.gestures > 0)
            EXPECT_EQ(gestures.begin()->second, 1) << c.knob;
    }
}

TEST(PanelKeyboard, SpacePressesTheFocusedButton)
{
    HeadlessFixture f;
    // Read first because the button toggles: the test expects the opposite of whatever the fixture
    // starts with.
    const float synk = f.get("synk");
    keyTarget(*f.panel, "synk")->grabKeyboardFocus();
    f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
    deliverPostedMessages();
    EXPECT_EQ(f.get("synk"), synk > 0.5f ? 0.0f : 1.0f);

    keyTarget(*f.panel, "step")->grabKeyboardFocus();
    f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
    deliverPostedMessages();
    // No audio block plays in this test to take the request, so it is still there to be read.
    EXPECT_EQ(f.shared().stepRequest.load(), 1);

    keyTarget(*f.panel, "presetNext")->grabKeyboardFocus();
    f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
    deliverPostedMessages();
    EXPECT_EQ(f.host.processor().currentPresetIndex, 0);

    // a combo box keeps its own keys
    keyTarget(*f.panel, "destA")->grabKeyboardFocus();
    const float destA = f.get("destA");
    f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
    deliverPostedMessages();
    EXPECT_EQ(f.get("destA"), destA);
}

// Only knobs are nudged: an arrow key on a combo box of the plate changes
// nothing (the framework's box would step its item, the preset box would
// apply a preset).
TEST(PanelKeyboard, ArrowKeysLeaveTheComboBoxesAlone)
{
    HeadlessFixture f;
    // Taken once, before the loop, so that a preset applied from any of the three boxes shows.
    const int presetBefore = f.host.processor().currentPresetIndex;
    for (const char* key : { "destA", "ctill", "presetBox" }) {
        keyTarget(*f.panel, key)->grabKeyboardFocus();
        const float before = f.get("destA"), ctill = f.get("ctill");
        // The keys do not cancel out: a box that stepped its items would go from index 0 to 1, 0,
        // 1 and then 2.
        for (int code : { juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::rightKey, juce::KeyPress::downKey })
            f.panel->press(juce::KeyPress(code));
        deliverPostedMessages();
        EXPECT_EQ(f.get("destA"), before) << key;
        EXPECT_EQ(f.get("ctill"), ctill) << key;
        EXPECT_EQ(f.host.processor().currentPresetIndex, presetBefore) << key;
    }
}

// With the about card in front, the plate's keys reach nothing behind it.
TEST(PanelKeyboard, TheAboutCardKeepsTheKeysOffThePlate)
{
    HeadlessFixture f;
    // The focus is put on a button that would act: a Space reaching it from behind the card would
    // leave a step request of 1.
    keyTarget(*f.panel, "step")->grabKeyboardFocus();
    f.panel->click(150.0f, 25.0f);   // the name plate opens the card
    ASSERT_TRUE(f.panel->aboutCard().isVisible());
    const float speed = f.get("speed");
    for (const auto& key : { juce::KeyPress(juce::KeyPress::spaceKey), kTab, juce::KeyPress(juce::KeyPress::upKey) })
        f.panel->press(key);
    deliverPostedMessages();
    EXPECT_EQ(f.shared().stepRequest.load(), 0);
    EXPECT_EQ(f.get("speed"), speed);
    // With no focus at all this would read "nothing", so the card has to take the focus, not just
    // clear it.
    EXPECT_EQ(focusedKey(*f.panel), "something else") << "the card holds the focus";
}

// In the plug-in window, with nothing focused yet, Tab starts on the plate.
TEST(PanelKeyboard, TabStartsInTheEditorWithNothingFocused)
{
    // Declared before the editor, which uses its processor, so that it is destroyed after it.
    snurk::test::HostFixture host;
    SnurkEditor editor(host.processor());
    snurk::test::showInWindow(editor);
    // Showing the window may already have focused something, and the test needs to start from
    // nothing.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    // Given to the editor directly, as no focused component is there to pass it on. The result
    // true tells that the key was used.
    ASSERT_TRUE(editor.keyPressed(kTab));
    EXPECT_EQ(focusedKey(editor.getPanel()), "bank");
}

// The bank page's confirmation holds the keyboard: it opens with the focus
// on "Cancel", Tab and Shift-Tab go between its two buttons and nowhere
// else, Escape and Return on "Cancel" cancel, Space on the action acts.
TEST(PanelKeyboard, TheBanksConfirmationHoldsTheKeyboard)
{
    HeadlessFixture f("en");
    // Saved before the bank page opens, so that its list has an entry to select and delete.
    ASSERT_EQ(snurk::saveNewBankEntry(f.host.processor(), "Min loop"), "Min loop.snurk");
    const auto entry = snurk::bankFolder().getChildFile("Min loop.snurk");
    f.panel->click("bank");
    deliverPostedMessages();
    // Searches all levels below the panel, as findChildWithID looks at direct children only. The
    // inner search is a std::function because it calls itself; nullptr means that no component has
    // the ID.
    const auto find = [&f](const juce::String& id) {
        std::function<juce::Component*(juce::Component&)> search = [&](juce::Component& c) -> juce::Component* {
            if (c.getComponentID() == id)
                return &c;
            for (auto* child : c.getChildren())
                if (auto* found = search(*child))
                    return found;
            return nullptr;
        };
        return search(*f.panel);
    };
    auto* list = dynamic_cast<juce::ComboBox*>(find("bankList"));
    ASSERT_NE(list, nullptr);
    // Sent synchronously, so that the page knows of the selection before "delete" is clicked.
    list->setSelectedItemIndex(0, juce::sendNotificationSync);
    auto* asking = dynamic_cast<snurk::deepview::Confirmation*>(find("confirmation"));
    ASSERT_NE(asking, nullptr);
    // Opens the question anew for each of the three rounds. triggerClick only posts the click, so
    // the messages must be delivered before the question shows. A failed ASSERT in here leaves the
    // lambda, not the test.
    const auto ask = [&] {
        dynamic_cast<juce::Button*>(find("delete"))->triggerClick();
        deliverPostedMessages();
        ASSERT_TRUE(asking->isAsking());
        EXPECT_TRUE(asking->cancelButton().hasKeyboardFocus(false));
    };

    ask();
    auto* focusedBefore = juce::Component::getCurrentlyFocusedComponent();
    // With two buttons, Tab and Shift-Tab both lead to the other one, so each press has to move
    // the focus. Six presses, an even number, end on "Cancel" again.
    for (const auto& key : { kTab, kTab, kShiftTab, kTab, kTab, kShiftTab }) {
        f.panel->press(key);
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE(focused == &asking->actionButton() || focused == &asking->cancelButton());
        EXPECT_NE(focused, focusedBefore);
        focusedBefore = focused;
    }
    // No messages are delivered before the checks: Escape has to close the question within the key
    // press itself.
    f.panel->press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_FALSE(asking->isAsking());
    EXPECT_TRUE(entry.existsAsFile());

    ask();
    f.panel->press(juce::KeyPress(juce::KeyPress::returnKey));   // on Cancel
    deliverPostedMessages();
    EXPECT_FALSE(asking->isAsking());
    EXPECT_TRUE(entry.existsAsFile());

    // The round that deletes comes last, as the two before it need the entry's file to be there
    // still. The focus starts on "Cancel" again, so one Tab reaches the action.
    ask();
    f.panel->press(kTab);
    EXPECT_TRUE(asking->actionButton().hasKeyboardFocus(false));
    f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
    deliverPostedMessages();
    EXPECT_FALSE(asking->isAsking());
    EXPECT_FALSE(entry.existsAsFile());
}

} // namespace
