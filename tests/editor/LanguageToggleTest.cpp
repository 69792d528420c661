// The "SV | EN" button: a click switches every text of the open panel,
// stores the choice, rebuilds the deep view's page, and a second click
// brings back exactly what was there.

#include "EditorFixture.h"

#include "editor/Knapp.h"
#include "editor/Sprak.h"

#include <functional>

namespace {

using snurk::test::HeadlessFixture;
using snurk::test::pixelsNear;

// Every text the panel and its children show, with the selection of each
// combo box: buttons, combo items, tooltips.
std::vector<juce::String> everyText(juce::Component& root)
{
    std::vector<juce::String> texts;
    // A lambda cannot name itself, so the recursion goes through a std::function. Each line starts
    // with the child indices that lead to the component, such as "/3/0", so a text that moves to
    // another control makes the lists differ even when the same words are still shown.
    std::function<void(juce::Component&, const juce::String&)> visit = [&](juce::Component& c, const juce::String& path) {
        if (auto* button = dynamic_cast<juce::Button*>(&c))
            texts.push_back(path + " button: " + button->getButtonText());
        if (auto* box = dynamic_cast<juce::ComboBox*>(&c)) {
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.push_back(path + " item: " + box->getItemText(i));
            // The id rather than the text: a box that is refilled but loses its selection is
            // caught whatever its items say.
            texts.push_back(path + " selected: " + juce::String(box->getSelectedId()));
        }
        // Not an alternative to the casts above: a JUCE button or combo box is a tooltip client
        // too and adds both kinds of line.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c))
            texts.push_back(path + " tooltip: " + tip->getTooltip());
        for (int i = 0; i < c.getNumChildComponents(); ++i)
            visit(*c.getChildComponent(i), path + "/" + juce::String(i));
    };
    visit(root, "");
    return texts;
}

// What one control shows: a knob is judged by its slider's tooltip, since its value has no words
// to translate. An unknown key gives a null pointer, which fails all three casts and ends as "?",
// so the comparison fails with a readable text.
juce::String textOf(SnurkPanel& panel, const char* key)
{
    auto* c = panel.findControl(key);
    if (auto* knob = dynamic_cast<Knob*>(c))
        return knob->getSlider().getTooltip();
    if (auto* button = dynamic_cast<juce::Button*>(c))
        return button->getButtonText();
    if (auto* box = dynamic_cast<juce::ComboBox*>(c))
        return box->getText();
    return "?";
}

TEST(LanguageToggle, AClickSwitchesEverythingAndASecondBringsItBack)
{
    HeadlessFixture f("sv");
    f.host.processor().applyFactoryPreset(7);
    // Both are set after the preset, which could otherwise write over them.
    f.set("ctill", 2.0f);
    f.set("destC", 4.0f);
    // The tick brings the preset box to preset 7 before the snapshot; a selection that changed
    // later would spoil the comparison at the end.
    f.panel->timerCallback();
    const auto swedish = everyText(*f.panel);

    f.panel->click(layout::kLanguageKey);
    EXPECT_TRUE(sprak::isEnglish());
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "en");
    // Index 7 reads "008" because the list counts from 1, and the preset's name stays Swedish in
    // the English panel.
    struct Shown {
        const char* key;
        const char* english;
    } shown[] = {
        { "deep", "SIMPLE / DEEP" },
        { "panic", "PANIC" },
        { "synk", "SYNC" },
        { "home", "HOME" },
        { "randomAll", "ALL" },
        { "ctill", "→ ×2 / V" },
        { "destC", "VEL" },
        { "presetBox", "008  Ett snäpp i taget" },
        { "kryp", "CREEP: the knobs creep a little every loop, like worn potentiometers. The pattern lives "
                  "without you touching it. HOME pulls everything back." },
    };
    // fromUTF8 is needed for the arrow and the Swedish letters: a juce::String made straight from
    // a char pointer expects ASCII.
    for (const auto& s : shown)
        EXPECT_EQ(textOf(*f.panel, s.key), juce::String::fromUTF8(s.english)) << s.key;
    // The items of a closed list must change as well, not just the text the box shows.
    EXPECT_EQ(f.control<juce::ComboBox>("destA").getItemText(1), "NOTE");
    EXPECT_NE(everyText(*f.panel), swedish);

    f.panel->click(layout::kLanguageKey);
    EXPECT_FALSE(sprak::isEnglish());
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "sv");
    // The whole list again, so texts missing from the table, their order and the selections must
    // come back too.
    EXPECT_EQ(everyText(*f.panel), swedish);
    // nothing reached the parameters on the way
    EXPECT_EQ(f.get("ctill"), 2.0f);
    EXPECT_EQ(f.get("destC"), 4.0f);
    EXPECT_EQ(f.host.processor().currentPresetIndex, 7);
}

TEST(LanguageToggle, TheDeepViewsPageIsBuiltAgainInTheNewLanguage)
{
    HeadlessFixture f("sv");
    auto& deep = f.panel->deepView();
    f.panel->click("deep");
    deep.showPage(4);   // MEMORY
    // Looks the button up at each call, because the switch builds the page again and a reference
    // kept from before could point at a deleted button.
    const auto storeA = [&] { return dynamic_cast<juce::Button&>(*deep.findChildWithID("store0")).getButtonText(); };
    EXPECT_EQ(storeA(), "Spara A");
    f.panel->click(layout::kLanguageKey);
    EXPECT_EQ(storeA(), "Store A");
    // The rebuilt page is still the one that was open, not the first.
    EXPECT_EQ(deep.currentPage(), 4);
    f.panel->click(layout::kLanguageKey);
    EXPECT_EQ(storeA(), "Spara A");
}

TEST(LanguageToggle, TheButtonLightsTheLanguageShown)
{
    const juce::Colour active(sprak::Knapp::kActive), inactive(sprak::Knapp::kInactive), frame(sprak::Knapp::kFrame);
    // The two halves of the button, in the pixels of the rendered panel; they meet at x = 1213 +
    // 29 = 1242.
    const juce::Rectangle<int> sv(1213, 16, 29, 18), en(1242, 16, 29, 18);
    for (const bool english : { false, true }) {
        HeadlessFixture f(english ? "en" : "sv");
        const auto image = f.render();
        // the letters, anti-aliased: count the pixels that are nearly the colour
        EXPECT_GT(pixelsNear(image, english ? en : sv, active, 24), 8) << "english " << english;
        // The unlit half must hold none of the active colour; without this a button with both
        // halves lit would pass the check above.
        EXPECT_EQ(pixelsNear(image, english ? sv : en, active, 24), 0) << "english " << english;
        EXPECT_GT(pixelsNear(image, english ? sv : en, inactive, 24), 8) << "english " << english;
        EXPECT_TRUE(snurk::test::sameColour(image.getPixelAt(1240, 15), frame, 12)) << "the frame's top edge";
        EXPECT_EQ(f.control<sprak::Knapp>(layout::kLanguageKey).getTooltip(), "Svenska / English");
    }
}

} // namespace
