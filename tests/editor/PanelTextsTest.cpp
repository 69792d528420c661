// The plate's texts in both languages, and what screen readers and the
// keyboard find on it.

#include "EditorFixture.h"

#include "editor/PanelLayout.h"
#include "editor/Sprak.h"

namespace {

using snurk::test::PanelFixture;

// The literals here hold UTF-8 bytes, and a juce::String built straight from a const char* takes
// plain ASCII only, so texts with Å, Ä, Ö or an arrow have to pass through here before they are
// compared.
juce::String utf8(const char* s) { return juce::String::fromUTF8(s); }

// One expected text: the key findControl takes, and the same label in each language. Where both
// columns agree, as for BANK, the row checks that the switch of language leaves the text alone.
struct Text {
    const char* key;
    const char* swedish;
    const char* english;
};

// buttons, and the first item of combo boxes
const Text kTexts[] = {
    { "synk", "SYNK", "SYNC" },
    { "vard", "FÖLJ DAW", "FOLLOW DAW" },
    { "midisteg", "MIDI STEG", "MIDI STEP" },
    { "slapPa", "SLÄP", "DRAG" },
    { "tidPa", "TID", "TIME" },
    { "tidLas", "LÅS", "LOCK" },
    { "home", "HEM", "HOME" },
    { "randomAll", "ALLT", "ALL" },
    { "randomSlap", "SLÄP", "DRAG" },
    { "randomA", "A", "A" },
    { "startStop", "START / STOP", "START / STOP" },
    { "t3", "MIDI", "MIDI" },
    { "on12", "12", "12" },
    { "range5", "RANGE 5V", "RANGE 5V" },
    { "panic", "PANIK", "PANIC" },
    { "deep", "ENKEL / DJUP", "SIMPLE / DEEP" },
    { "bank", "BANK", "BANK" },
    { "undo", "ÅNGRA", "UNDO" },   // the names screen readers say
    { "redo", "GÖR OM", "REDO" },
    { "ctill", "AV", "OFF" },
    { "destB", "AV", "OFF" },
    { "clockSource", "C OUT", "C OUT" },
};

// A key without a control, or with one that is neither button nor combo box, gives "?", since
// dynamic_cast of a null pointer is null. No row of kTexts expects "?", so the comparison fails
// and names the key instead of crashing.
juce::String shownText(SnurkPanel& panel, const char* key)
{
    auto* c = panel.findControl(key);
    if (auto* button = dynamic_cast<juce::Button*>(c))
        return button->getButtonText();
    // Read by index and not by selection, so the answer is the same whatever the box has chosen.
    if (auto* box = dynamic_cast<juce::ComboBox*>(c))
        return box->getItemText(0);
    return "?";
}

TEST(PanelTexts, EveryTextInTheLanguageTheSettingsGive)
{
    for (const bool english : { false, true }) {
        // A new panel for each language: this covers the texts a panel is built with, while
        // changing the language of a living panel is the next test's matter.
        PanelFixture f(english ? "en" : "sv");
        for (const auto& t : kTexts)
            EXPECT_EQ(shownText(*f.panel, t.key), utf8(english ? t.english : t.swedish)) << t.key;
        auto& kryp = f.control<Knob>("kryp");
        EXPECT_EQ(kryp.getSlider().getTooltip().startsWith(english ? "CREEP:" : "KRYP:"), true);
        EXPECT_EQ(f.control<juce::TextButton>("on1").getTooltip().startsWith(english ? "STEP ON/OFF" : "STEG"), true);
    }
}

TEST(PanelTexts, SwitchingBackRestoresTheSwedishAndKeepsEverySelection)
{
    PanelFixture f("sv");
    // A box's item id is the parameter's value plus one, because JUCE keeps id 0 for "nothing
    // selected": 2 here is id 3 below, and destA's 3 is id 4.
    f.set("ctill", 2.0f);
    f.set("destA", 3.0f);
    // These references are used again after both switches, so applyLanguage has to relabel the
    // controls in place; a panel that rebuilt them would leave the references dangling.
    auto& ctill = f.control<juce::ComboBox>("ctill");
    auto& destA = f.control<juce::ComboBox>("destA");
    ASSERT_EQ(ctill.getSelectedId(), 3);

    snurk::test::useLanguage("en");
    sprak::initialise();
    f.panel->applyLanguage();
    // getText gives the text on show, so this needs both the kept selection and its new wording; a
    // box that only renewed its list would fail here.
    EXPECT_EQ(ctill.getText(), utf8("→ ×2 / V"));
    EXPECT_EQ(destA.getText(), "BEND");
    // An item that is not the selected one, so that the list itself is checked too.
    EXPECT_EQ(destA.getItemText(1), "NOTE");
    EXPECT_EQ(shownText(*f.panel, "synk"), "SYNC");

    snurk::test::useLanguage("sv");
    sprak::initialise();
    f.panel->applyLanguage();
    // By now the controls have shown English, so each Swedish text has to be found again and
    // cannot just be left standing.
    for (const auto& t : kTexts)
        EXPECT_EQ(shownText(*f.panel, t.key), utf8(t.swedish)) << t.key;
    EXPECT_EQ(ctill.getSelectedId(), 3);
    EXPECT_EQ(destA.getSelectedId(), 4);
    EXPECT_TRUE(f.control<Knob>("vaxelB").getSlider().getTooltip().startsWith(utf8("VÄXEL: släpp rad B")));
    // nothing was sent to the parameters on the way
    EXPECT_EQ(f.host.get("ctill"), 2.0f);
    EXPECT_EQ(f.host.get("destA"), 3.0f);
}

// The component a screen reader or the keyboard meets for a control.
juce::Component& accessibleOf(juce::Component& control)
{
    // A Knob is a component around a slider, and it is the slider that carries the focus, the
    // title and the value. Other controls answer for themselves.
    if (auto* knob = dynamic_cast<Knob*>(&control))
        return knob->getSlider();
    return control;
}

TEST(PanelTexts, ScreenReadersAndTheKeyboardFindEveryControl)
{
    PanelFixture f("en");
    snurk::test::showInWindow(*f.panel);   // readers see what is on the screen
    f.leaveSomethingToUndoAndRedo();       // no control is disabled
    f.set("a3", 0.75f);
    f.set("vaxelC", 0.0f);
    auto traverser = f.panel->createFocusTraverser();
    // Pointers to the components the focus can reach; the check below looks for a control by its
    // address, which for a knob is its slider's.
    const auto focusable = traverser->getAllComponents(f.panel.get());
    const auto& parameters = f.host.processor().parameters();

    int checked = 0;
    // An ASSERT inside a lambda leaves the lambda only, so a control that is missing or has no
    // handler is reported and the loops go on with the next one.
    const auto check = [&](const juce::String& key, const layout::ControlRow& row) {
        auto* control = f.panel->findControl(key);
        ASSERT_NE(control, nullptr) << key;
        auto& element = accessibleOf(*control);
        auto* handler = element.getAccessibilityHandler();
        ASSERT_NE(handler, nullptr) << key;
        // Counted only after both asserts, so a control that stopped at one of them also shows in
        // the total at the end.
        ++checked;
        EXPECT_FALSE(handler->isIgnored()) << key;
        EXPECT_NE(std::find(focusable.begin(), focusable.end(), &element), focusable.end()) << key;
        // These kinds work a parameter of the same name, so a missing one is an error. Other kinds
        // may lack one, and the branch below then asks for a title or a description of some sort.
        const bool bound = row.kind == layout::Kind::knob || row.kind == layout::Kind::toggle
                           || row.kind == layout::Kind::combo;
        if (bound)
            EXPECT_NE(parameters.getParameter(key), nullptr) << key << ": a bound control's parameter";
        if (auto* parameter = parameters.getParameter(key)) {
            // a combo box's title is its item; the parameter comes with it
            EXPECT_EQ(row.kind == layout::Kind::combo ? handler->getDescription() : handler->getTitle(),
                      parameter->getName(128))
                << key;
        } else {
            EXPECT_TRUE(handler->getTitle().isNotEmpty() || handler->getDescription().isNotEmpty()) << key;
        }
        if (row.kind == layout::Kind::knob) {
            auto* value = handler->getValueInterface();
            ASSERT_NE(value, nullptr) << key;
            // The cast rests on accessibleOf, which hands back the slider for a Knob.
            auto& slider = static_cast<juce::Slider&>(element);
            EXPECT_EQ(value->getCurrentValueAsString(), slider.getTextFromValue(slider.getValue())) << key;
        } else if (row.kind == layout::Kind::combo) {
            ASSERT_NE(handler->getValueInterface(), nullptr) << key;
            EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(),
                      static_cast<juce::ComboBox&>(element).getText()) << key;
        } else if (row.kind == layout::Kind::toggle) {
            // Asked first, because a state that cannot be checked reports "not checked" and would
            // agree with a switch that is off.
            EXPECT_TRUE(handler->getCurrentState().isCheckable()) << key;
            EXPECT_EQ(handler->getCurrentState().isChecked(), parameters.getRawParameterValue(key)->load() > 0.5f)
                << key;
        }
    };
    // A step row holds the key without its number. Steps count from 1, so the twelfth control of a
    // row has 12 at its end.
    for (int n = 1; n <= layout::kSteps; ++n)
        for (const auto& row : layout::kStepControls)
            check(row.key + juce::String(n), row);
    for (const auto& row : layout::kControls)
        check(row.key, row);
    // The layout's own count, which fails if the two loops miss a control or meet one too many.
    EXPECT_EQ(checked, layout::kControlCount);

    // the value a reader speaks is the text under the knob
    EXPECT_EQ(f.control<Knob>("a3").getSlider().getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(),
              "+0.50 V");
    // Set to 0 at the top of the test: at that end the knob reads as a word, in the panel's
    // language, and not as a number.
    EXPECT_EQ(f.control<Knob>("vaxelC").getSlider().getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(),
              "LOCKED");
}

// The tooltip of every control that has one is its row of the translation
// table, in the panel's language; the others have none.
TEST(PanelTexts, TooltipsAreTheirRowsOfTheTable)
{
    // Rows count from 1 so that 0 is free to mean no tooltip: "synk" with 25 reads table()[24].
    // The numbers are positions, so a row put into the middle of the table moves those after it,
    // and they must be changed here too.
    struct Tip {
        const char* key;
        int row;   // 0: no tooltip
    } tips[] = {
        { "t1", 31 },       { "t12", 31 },      { "on1", 38 },       { "on7", 38 },       { "kryp", 57 },
        { "kall", 62 },     { "vaxelB", 63 },   { "vaxelC", 64 },    { "startStop", 29 }, { "step", 30 },
        { "synk", 25 },     { "range5", 26 },   { "vard", 27 },      { "midisteg", 28 },  { "nav", 43 },
        { "keyboard", 2 },  { "multi", 3 },     { "gateC", 4 },      { "fine", 5 },       { "ctill", 32 },
        { "slapPa", 39 },   { "tidPa", 54 },    { "tidLas", 55 },    { "home", 56 },      { "randomAll", 42 },
        { "speed", 0 },     { "reset", 0 },     { "a3", 0 },         { "randomA", 0 },    { "destA", 0 },
        { "clockSource", 0 }, { "panic", 0 },      { "undo", 69 },      { "redo", 70 },
    };
    for (const char* language : { "sv", "en" }) {
        PanelFixture f(language);
        for (const auto& t : tips) {
            auto* control = f.panel->findControl(t.key);
            ASSERT_NE(control, nullptr) << t.key;
            auto* client = dynamic_cast<juce::SettableTooltipClient*>(control);
            // A Knob keeps its tooltip on the slider inside it, so the slider replaces whatever
            // the cast of the control itself gave.
            if (auto* knob = dynamic_cast<Knob*>(control))
                client = &knob->getSlider();
            ASSERT_NE(client, nullptr) << t.key;
            // translate is given no language and answers in the current one, so the expected text
            // has to be made while this language's fixture is in force. Row 0 expects an empty
            // tooltip, which makes a stray one fail.
            const auto expected = t.row == 0 ? juce::String()
                                             : sprak::translate(utf8(sprak::table()[t.row - 1].swedish));
            EXPECT_EQ(client->getTooltip(), expected) << t.key << " in " << language;
        }
    }
}

} // namespace

namespace {

// The header line is written whole in both languages, inside its box, and
// the header's buttons keep clear of that box, of the name plate and of
// each other.
TEST(PanelTexts, TheHeaderLineAndTheHeaderButtonsKeepClearOfEachOther)
{
    const auto box = [](const layout::Box& b) { return juce::Rectangle<int>(b.x, b.y, b.w, b.h); };
    const auto line = box(layout::kHeaderLine.box);
    // Measured with the height the layout gives the line, in bold; the width found means something
    // only while the line is drawn in that same font.
    const juce::Font font(layout::kHeaderLine.height, juce::Font::bold);
    for (const char* language : { "sv", "en" }) {
        PanelFixture f(language);
        // Only the first part is translated; the maker's part is the same in both languages, but
        // it takes up width and so has to be measured along.
        const auto text = sprak::translate(utf8(layout::kHeaderText)) + layout::kHeaderMaker;
        EXPECT_LT(font.getStringWidthFloat(text), float(line.getWidth())) << language;
    }

    // Starts with the three boxes that are not rows of kControls. The five header controls are
    // added below, which makes the 8 expected.
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> taken { { "header line", line },
                                                                       { "name plate", box(layout::kNamePlate) },
                                                                       { "language", box(layout::kLanguageButton) } };
    for (const auto& row : layout::kControls)
        if (layout::inHeader(row.kind))
            taken.push_back({ row.key, box(row.box) });
    EXPECT_EQ(taken.size(), 8u) << "undo, redo, BANK, PANIK and ENKEL / DJUP";
    const auto band = box(layout::kAreas[layout::header].box);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_TRUE(band.contains(taken[i].second)) << taken[i].first;
        // Starting at i + 1 meets each pair once, 28 pairs for 8 boxes, and keeps a box from being
        // compared with itself. Boxes that merely touch at an edge do not intersect.
        for (size_t j = i + 1; j < taken.size(); ++j)
            EXPECT_FALSE(taken[i].second.intersects(taken[j].second)) << taken[i].first << " and " << taken[j].first;
    }
}

} // namespace
