// Undo and redo on the panel: the header's buttons and the keys, what comes
// back is exactly what was there, each action of the plate is one step, the
// buttons follow the history (and repaint only when it moves), and the
// history outlives the editor.

#include "EditorFixture.h"

#include "editor/PanelLayout.h"
#include "editor/SnurkEditor.h"

#include <functional>

namespace {

using snurk::test::deliverPostedMessages;
using snurk::test::HeadlessFixture;
using snurk::test::HeadlessPanel;
using snurk::test::stepJack;

const juce::KeyPress kCtrlZ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress kCtrlShiftZ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress kCtrlY('y', juce::ModifierKeys::commandModifier, 0);

// every parameter, normalised, in host order
std::vector<float> valuesOf(SnurkProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

juce::MemoryBlock stateOf(SnurkProcessor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return state;
}

juce::Point<float> centreOf(SnurkPanel& panel, const juce::String& key)
{
    auto* c = panel.findControl(key);
    EXPECT_NE(c, nullptr) << key;
    if (auto* knob = dynamic_cast<Knob*>(c))   // the dial, above the texts
        return knob->getSlider().getBounds().toFloat().getCentre() + knob->getPosition().toFloat();
    return c->getBounds().toFloat().getCentre();
}

// The ways back and forth: the buttons (once the panel's tick has shown
// that they can be used), or the keys.
struct Way {
    const char* what;
    std::function<void(HeadlessPanel&)> undo, redo;
};
const Way kWays[] = {
    { "the buttons", [](HeadlessPanel& p) { p.click("undo"); }, [](HeadlessPanel& p) { p.click("redo"); } },
    { "Ctrl+Z, Ctrl+Shift+Z", [](HeadlessPanel& p) { p.press(kCtrlZ); }, [](HeadlessPanel& p) { p.press(kCtrlShiftZ); } },
    { "Ctrl+Z, Ctrl+Y", [](HeadlessPanel& p) { p.press(kCtrlZ); }, [](HeadlessPanel& p) { p.press(kCtrlY); } },
};

TEST(PanelUndo, ARandomPatternComesBackExactlyAndGoesAgain)
{
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.what);
        HeadlessFixture f;
        auto& p = f.host.processor();
        f.set("tidPa", 1.0f);   // ALLT writes the TID row too
        const auto values = valuesOf(p);
        const auto state = stateOf(p);

        f.panel->click("randomAll");
        f.panel->timerCallback();
        const auto rolled = valuesOf(p);
        ASSERT_NE(rolled, values);

        way.undo(*f.panel);
        EXPECT_EQ(valuesOf(p), values);
        EXPECT_EQ(stateOf(p), state);
        f.panel->timerCallback();
        way.redo(*f.panel);
        EXPECT_EQ(valuesOf(p), rolled);
    }
}

TEST(PanelUndo, AKnobDragIsOneStepBackAndForth)
{
    HeadlessFixture f;
    auto& p = f.host.processor();
    const float before = f.get("a3");
    const auto from = centreOf(*f.panel, "a3");
    f.panel->drag(from, from - juce::Point<float>(0.0f, 40.0f));
    const float after = f.get("a3");
    ASSERT_GT(after, before + 0.05f) << "the drag turned the knob up";
    EXPECT_EQ(p.edits().undoSteps(), 1u);

    f.panel->timerCallback();
    f.panel->click("undo");
    EXPECT_EQ(f.get("a3"), before);
    f.panel->timerCallback();
    f.panel->click("redo");
    EXPECT_EQ(f.get("a3"), after);
}

// A preset chosen with ">" or in the preset box, taken back: the saved
// state is what it was, byte for byte, and the box shows nothing chosen.
TEST(PanelUndo, APresetTakenBackGivesTheStateBefore)
{
    const std::pair<const char*, std::function<void(HeadlessFixture&)>> choices[] = {
        { ">", [](HeadlessFixture& f) { f.panel->click("presetNext"); } },
        { "the preset box", [](HeadlessFixture& f) {
             f.control<juce::ComboBox>("presetBox").setSelectedId(77, juce::sendNotificationSync);
         } },
    };
    for (const auto& [what, choose] : choices) {
        SCOPED_TRACE(what);
        HeadlessFixture f;
        f.set("speed", 0.31f);
        f.set("k4", 2.0f);
        const auto state = stateOf(f.host.processor());
        choose(f);
        f.panel->timerCallback();
        ASSERT_GE(f.host.processor().currentPresetIndex.load(), 0);
        f.panel->click("undo");
        f.panel->timerCallback();
        EXPECT_EQ(stateOf(f.host.processor()), state);
        EXPECT_EQ(f.control<juce::ComboBox>("presetBox").getSelectedId(), 0);
    }
}

// What one action of the user writes, however many parameters, is one
// step, and undoing it gives every value back.
TEST(PanelUndo, EachActionOfThePlateIsOneStep)
{
    const snurk::test::InFront front;   // for the jack menu
    struct Case {
        const char* what;
        std::function<void(HeadlessFixture&)> before, act;
        int parametersChanged;   // at least
    } cases[] = {
        { "a step jack click that moves the cable", [](HeadlessFixture& f) { f.set("k5", 1.0f); },
          [](HeadlessFixture& f) { f.panel->click(stepJack(5)); }, 2 },
        { "STEP IN pulling every cable", [](HeadlessFixture& f) {
              f.set("k2", 1.0f);
              f.set("k9", 1.0f);
          },
          [](HeadlessFixture& f) { f.panel->click(snurk::test::controlJack(layout::stepIn)); }, 2 },
        { "the jack menu moving the RESET cable to STEP IN", [](HeadlessFixture& f) { f.set("reset", 5.0f); },
          [](HeadlessFixture& f) {
              f.panel->pressMouse(stepJack(5), true);
              const auto menu = snurk::test::ShownMenu::find();
              ASSERT_EQ(menu.items.size(), 5u);
              menu.choose(layout::toStepIn);
              f.panel->releaseMouse();
              deliverPostedMessages();
          },
          2 },
        { "random ALLT", {}, [](HeadlessFixture& f) { f.panel->click("randomAll"); }, 30 },
        { "a toggle", {}, [](HeadlessFixture& f) { f.panel->click("synk"); }, 1 },
        { "a combo box choice", {},
          [](HeadlessFixture& f) { f.control<juce::ComboBox>("destB").setSelectedId(4, juce::sendNotificationSync); }, 1 },
        { "a knob's double-click back to its default", [](HeadlessFixture& f) { f.set("c4", 0.2f); },
          [](HeadlessFixture& f) {
              f.panel->click(centreOf(*f.panel, "c4"));
              f.panel->click(centreOf(*f.panel, "c4"));
          },
          1 },
        { "a knob's Alt-click back to its default", [](HeadlessFixture& f) { f.set("c4", 0.2f); },
          [](HeadlessFixture& f) { f.panel->clickHolding(centreOf(*f.panel, "c4"), juce::ModifierKeys::altModifier); }, 1 },
        { "a notch of the mouse wheel", {}, [](HeadlessFixture& f) { f.panel->wheel(centreOf(*f.panel, "duty"), 0.2f); }, 1 },
        { "an arrow key on a knob", {},
          [](HeadlessFixture& f) {
              f.control<Knob>("lin").getSlider().grabKeyboardFocus();
              f.panel->press(juce::KeyPress(juce::KeyPress::upKey));
          },
          1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFixture f;
        auto& p = f.host.processor();
        if (c.before)
            c.before(f);
        const auto values = valuesOf(p);
        const size_t steps = p.edits().undoSteps();
        c.act(f);
        const auto after = valuesOf(p);
        int changed = 0;
        for (size_t i = 0; i < values.size(); ++i)
            changed += after[i] != values[i] ? 1 : 0;
        EXPECT_GE(changed, c.parametersChanged);
        EXPECT_EQ(p.edits().undoSteps(), steps + 1);
        f.panel->press(kCtrlZ);
        EXPECT_EQ(valuesOf(p), values);
    }
}

// Each button is usable exactly while the history has something for it,
// and looks it: its arrow in full cream, or faded into the plate. Its look
// changes (and it repaints) only when the history moves.
TEST(PanelUndo, TheButtonsFollowTheHistory)
{
    HeadlessFixture f;
    auto& p = f.host.processor();
    auto* duty = p.parameters().getParameter("duty");
    const auto edit = [duty](float v) {
        duty->beginChangeGesture();
        duty->setValueNotifyingHost(v);
        duty->endChangeGesture();
    };
    const auto boxOf = [&f](const char* key) { return f.panel->findControl(key)->getBounds(); };
    const auto creamArrow = [&](const juce::Image& image, const char* key) {
        return snurk::test::pixelsNear(image, boxOf(key), juce::Colour(palette::cream), 3) > 4;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool undo, redo;
    } steps[] = {
        { "a fresh history", [] {}, false, false },
        { "an edit", [&] { edit(0.8f); }, true, false },
        { "another", [&] { edit(0.2f); }, true, false },
        { "one undone", [&] { f.panel->press(kCtrlZ); }, true, true },
        { "both undone", [&] { f.panel->click("undo"); }, false, true },
        { "one redone", [&] { f.panel->click("redo"); }, true, true },
        { "a new edit", [&] { edit(0.5f); }, true, false },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const auto image = f.render();
        EXPECT_EQ(f.panel->findControl("undo")->isEnabled(), s.undo);
        EXPECT_EQ(f.panel->findControl("redo")->isEnabled(), s.redo);
        EXPECT_EQ(creamArrow(image, "undo"), s.undo);
        EXPECT_EQ(creamArrow(image, "redo"), s.redo);

        // and a tick that finds the history as it was repaints neither
        f.panel->peer->repaints.clear();
        f.panel->timerCallback();
        for (const auto& area : f.panel->peer->repaints)
            EXPECT_FALSE(area.intersects(boxOf("undo").getUnion(boxOf("redo")))) << area.toString();
    }

    // the focus on a button that goes out of use moves on along the header
    f.panel->findControl("undo")->grabKeyboardFocus();
    for (int presses = 0; presses < 2; ++presses) {
        f.panel->press(juce::KeyPress(juce::KeyPress::spaceKey));
        deliverPostedMessages();
    }
    ASSERT_FALSE(f.panel->findControl("undo")->isEnabled());
    EXPECT_TRUE(f.panel->findControl("redo")->hasKeyboardFocus(false));
}

// The history is the processor's: a new editor can take back what the one
// before it did.
TEST(PanelUndo, ClosingAndOpeningTheEditorKeepsTheHistory)
{
    HeadlessFixture f;
    auto& p = f.host.processor();
    const auto values = valuesOf(p);
    f.panel->click("randomA");
    f.panel->click(stepJack(3));
    const auto edited = valuesOf(p);
    f.panel.reset();

    f.panel = std::make_unique<HeadlessPanel>(p);
    EXPECT_TRUE(f.panel->findControl("undo")->isEnabled());
    f.panel->click("undo");
    f.panel->click("undo");
    EXPECT_EQ(valuesOf(p), values);
    f.panel->timerCallback();
    EXPECT_FALSE(f.panel->findControl("undo")->isEnabled());
    f.panel->click("redo");
    f.panel->timerCallback();
    f.panel->click("redo");
    EXPECT_EQ(valuesOf(p), edited);
}

// The keys work wherever the focus is in the editor, the deep view and the
// about card included, and with nothing focused; keys the editor does not
// use go on to the host.
TEST(PanelUndo, TheKeysWorkAllOverTheEditorAndLeaveOthersToTheHost)
{
    snurk::test::HostFixture host;
    auto& p = host.processor();
    SnurkEditor editor(p);
    snurk::test::showInWindow(editor);
    auto& panel = editor.getPanel();
    auto* duty = p.parameters().getParameter("duty");
    const auto edit = [duty] {
        duty->beginChangeGesture();
        duty->setValueNotifyingHost(duty->getValue() > 0.5f ? 0.25f : 0.75f);
        duty->endChangeGesture();
    };
    const auto keyOnFocus = [&editor](const juce::KeyPress& key) {
        // as the window delivers it: to the focused component and up its parents
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (c->keyPressed(key))
                return true;
        return editor.keyPressed(key);
    };

    struct Where {
        const char* what;
        std::function<void()> focus;
    } places[] = {
        { "nothing focused", [] {
             if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                 focused->giveAwayKeyboardFocus();
         } },
        { "a knob", [&] { static_cast<Knob*>(panel.findControl("speed"))->getSlider().grabKeyboardFocus(); } },
        { "a combo box", [&] { panel.findControl("destA")->grabKeyboardFocus(); } },
        { "the deep view", [&] {
             panel.findControl("deep")->grabKeyboardFocus();
             static_cast<juce::Button*>(panel.findControl("deep"))->triggerClick();
             deliverPostedMessages();
             panel.deepView().findChildWithID("tab0")->grabKeyboardFocus();
         } },
        { "the about card", [&] {
             panel.aboutCard().setVisible(true);
             panel.aboutCard().grabKeyboardFocus();
         } },
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        place.focus();
        const float before = duty->getValue();
        edit();
        const float after = duty->getValue();
        EXPECT_TRUE(keyOnFocus(kCtrlZ));
        EXPECT_EQ(duty->getValue(), before);
        EXPECT_TRUE(keyOnFocus(kCtrlY));
        EXPECT_EQ(duty->getValue(), after);
        EXPECT_TRUE(keyOnFocus(kCtrlZ));
        EXPECT_TRUE(keyOnFocus(kCtrlShiftZ));
        EXPECT_EQ(duty->getValue(), after);
        EXPECT_FALSE(keyOnFocus(kCtrlY)) << "nothing to redo: the host may have the key";

        for (const auto& other : { juce::KeyPress('z', 0, 'z'), juce::KeyPress('q', juce::ModifierKeys::commandModifier, 0),
                                   juce::KeyPress('z', juce::ModifierKeys::altModifier, 0) })
            EXPECT_FALSE(keyOnFocus(other)) << other.getTextDescription();
        EXPECT_EQ(duty->getValue(), after);
    }

    // A text field keeps the keys for its own text: typing taken back, then
    // nothing left to take back there, and the plate's edits stay as they are.
    static_cast<juce::Button*>(panel.findControl("bank"))->triggerClick();
    deliverPostedMessages();
    auto* search = dynamic_cast<juce::TextEditor*>(panel.deepView().findChildWithID("search"));
    ASSERT_NE(search, nullptr);
    search->grabKeyboardFocus();
    ASSERT_TRUE(search->hasKeyboardFocus(false));
    // (a value none of the edits above left, so that any undo shows)
    duty->beginChangeGesture();
    duty->setValueNotifyingHost(0.6f);
    duty->endChangeGesture();
    const float edited = duty->getValue();
    search->insertTextAtCaret("acid");
    for (int press = 0; press < 3; ++press)
        keyOnFocus(kCtrlZ);
    EXPECT_EQ(search->getText(), "");
    EXPECT_EQ(duty->getValue(), edited);
    EXPECT_TRUE(p.edits().canUndo());
}

} // namespace
