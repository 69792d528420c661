// The keyboard focus, marked as a web page's focus-visible style marks it: a
// control reached with Tab or Shift-Tab (or turned with an arrow key) is
// drawn with an amber rim, a dark line inside it; a mouse click draws none,
// and the mark goes with the mouse or with the focus.

#include "EditorFixture.h"

#include "editor/Palette.h"

#include <functional>

namespace {

using snurk::test::HeadlessFixture;
using snurk::test::pixel;
using snurk::test::sameColour;

const juce::KeyPress kTab(juce::KeyPress::tabKey), kShiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

juce::Rectangle<int> boxOf(SnurkPanel& panel, const char* key) { return panel.findControl(key)->getBounds(); }

// The mark along the control's top and left edges: the amber rim in the
// outer two pixels, the dark line in the third.
bool markedAt(const juce::Image& image, juce::Rectangle<int> box)
{
    const juce::Colour rim(palette::focusMark), inner(palette::focusMarkInner);
    const float cx = float(box.getCentreX()), cy = float(box.getCentreY());
    const float x = float(box.getX()), y = float(box.getY());
    return sameColour(pixel(image, cx, y + 1.0f), rim) && sameColour(pixel(image, x + 1.0f, cy), rim)
           && sameColour(pixel(image, cx, y + 2.0f), inner) && sameColour(pixel(image, x + 2.0f, cy), inner);
}

juce::Component& focusTarget(SnurkPanel& panel, const char* key)
{
    auto* c = panel.findControl(key);
    if (auto* knob = dynamic_cast<Knob*>(c))
        return knob->getSlider();
    return *c;
}

TEST(FocusMark, TheKeyboardMarksWhereTheFocusIsAndTheMouseDoesNot)
{
    struct Case {
        const char* what;
        const char* from;
        juce::KeyPress key;
        const char* to;
    } cases[] = {
        { "Tab onto a knob", "clockDepth", kTab, "pulseNote" },
        { "Tab onto a button", "pulseNote", kTab, "multi" },
        { "Shift-Tab back onto a knob", "multi", kShiftTab, "pulseNote" },
        { "Tab onto a lit button", "range5", kTab, "vard" },
        { "Tab onto the language button", "deep", kTab, "language" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessFixture f;
        f.set("vard", 1.0f);
        auto& panel = *f.panel;
        const auto to = boxOf(panel, c.to), from = boxOf(panel, c.from);
        const auto unfocused = f.render();
        EXPECT_FALSE(markedAt(unfocused, to)) << "no mark without the focus";

        focusTarget(panel, c.from).grabKeyboardFocus();
        EXPECT_FALSE(markedAt(f.render(), from)) << "the focus given, not reached with the keyboard";
        panel.press(c.key);
        ASSERT_TRUE(focusTarget(panel, c.to).hasKeyboardFocus(false));
        const auto marked = f.render();
        EXPECT_TRUE(markedAt(marked, to));
        EXPECT_FALSE(markedAt(marked, from)) << "the mark went with the focus";

        // a click elsewhere on the plate leaves the focus where it is, unmarked
        panel.click(290.0f, 150.0f);
        ASSERT_TRUE(focusTarget(panel, c.to).hasKeyboardFocus(false));
        const auto clicked = f.render();
        EXPECT_EQ(snurk::test::pixelsNear(clicked, to, juce::Colour(palette::focusMark), 0),
                  snurk::test::pixelsNear(unfocused, to, juce::Colour(palette::focusMark), 0));
        EXPECT_FALSE(markedAt(clicked, to));
    }
}

TEST(FocusMark, AClickFocusesWithoutAMarkAndAnArrowKeyShowsIt)
{
    HeadlessFixture f;
    auto& panel = *f.panel;
    const auto knob = boxOf(panel, "pulseNote");
    auto& slider = focusTarget(panel, "pulseNote");
    panel.click(panel.getLocalPoint(&slider, slider.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE(focusTarget(panel, "pulseNote").hasKeyboardFocus(false)) << "the click gave the knob the focus";
    EXPECT_FALSE(markedAt(f.render(), knob));

    panel.press(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_TRUE(markedAt(f.render(), knob));

    // the wheel is the mouse too
    panel.wheel(knob.getCentre().toFloat(), 0.2f);
    EXPECT_FALSE(markedAt(f.render(), knob));
}

// The mark repaints its control when it comes and when it goes, and
// nothing else of the plate.
TEST(FocusMark, ItRepaintsItsControlOnly)
{
    HeadlessFixture f;
    auto& panel = *f.panel;
    focusTarget(panel, "clockDepth").grabKeyboardFocus();
    f.render();
    const auto knob = boxOf(panel, "clockDepth"), next = boxOf(panel, "pulseNote");
    const auto repainted = [&](std::function<void()> act) {
        panel.peer->repaints.clear();
        act();
        juce::Rectangle<int> all;
        for (const auto& area : panel.peer->repaints)
            all = all.getUnion(area);
        return all;
    };
    EXPECT_EQ(repainted([&] { panel.press(juce::KeyPress(juce::KeyPress::upKey)); }), knob)
        << "the mark, and the knob's new value";
    EXPECT_EQ(repainted([&] { panel.press(kTab); }), knob.getUnion(next));
    EXPECT_EQ(repainted([&] { panel.click(290.0f, 150.0f); }), next);
    EXPECT_TRUE(repainted([&] { panel.click(290.0f, 150.0f); }).isEmpty()) << "nothing to take away";
}

} // namespace
