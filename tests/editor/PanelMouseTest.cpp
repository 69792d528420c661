// The mouse on the plate, as the window system delivers it: the jacks and
// their menu, the action and header buttons, the preset box and its arrows,
// the SLUMP buttons.

#include "EditorFixture.h"

#include "editor/PanelLayout.h"
#include "presets/FactoryPresets.h"

#include <set>

namespace {

using snurk::test::deliverPostedMessages;
using snurk::test::GestureLog;
using snurk::test::HeadlessFixture;
using snurk::test::InFront;
using snurk::test::ShownMenu;

using snurk::test::controlJack;
using snurk::test::stepJack;

// The Swedish texts here are UTF-8, which the plain juce::String constructor does not expect.
juce::String utf8(const char* s) { return juce::String::fromUTF8(s); }

TEST(PanelMouse, ALeftClickOnAStepJackPlugsItIntoResetInOrPullsItOut)
{
    HeadlessFixture f;
    // The clicks share one panel, so each row starts from the cable the row before left. The areas
    // are 78 apart: step 7's begins at x = 344 + 78 × 6 = 812 and y = 501 and reaches to about 846
    // and 535. The two misses come when nothing is plugged in, so a hit would show as 7.
    struct Click {
        juce::Point<float> at;
        float reset;   // "reset" afterwards
        const char* what;
    } clicks[] = {
        { stepJack(5), 5, "step 5 plugs in" },
        { stepJack(5), 0, "step 5 again pulls it out" },
        { stepJack(7), 7, "step 7 plugs in" },
        { stepJack(5), 5, "step 5 takes the one RESET IN cable over" },
        { { 344.0f + 78.0f * 6, 501.0f }, 7, "the top left corner of step 7's area" },
        { { 377.9f + 78.0f * 6, 534.9f }, 0, "its bottom right corner" },
        { { 343.5f + 78.0f * 6, 518.0f }, 0, "just left of it: nothing" },
        { { 361.0f + 78.0f * 6, 535.5f }, 0, "just below it: nothing" },
    };
    for (const auto& c : clicks) {
        f.panel->click(c.at);
        EXPECT_EQ(f.get("reset"), c.reset) << c.what;
    }
}

TEST(PanelMouse, AStepJackClickPullsTheStepsOtherCableFirst)
{
    HeadlessFixture f;
    // A step's cable to STEP IN or START/STOP IN is kept in its own "k" parameter, while the one
    // to RESET IN is the step number in the shared "reset". Plugging into RESET IN must therefore
    // write both, or the step would have two cables.
    f.set("k5", 1.0f);   // into STEP IN
    f.set("k6", 2.0f);   // into START/STOP IN
    f.panel->click(stepJack(5));
    EXPECT_EQ(f.get("k5"), 0.0f);
    EXPECT_EQ(f.get("reset"), 5.0f);
    f.panel->click(stepJack(6));
    EXPECT_EQ(f.get("k6"), 0.0f);
    // "reset" holds a single step, so step 6 takes the place of step 5 without a separate pull.
    EXPECT_EQ(f.get("reset"), 6.0f);
}

TEST(PanelMouse, AControlJackPullsItsOwnCablesOnly)
{
    HeadlessFixture f;
    f.set("reset", 3.0f);
    // Two cables in each of the two jacks, from steps other than the one in RESET IN, so a click
    // that pulls one cable too few or too many shows.
    for (const char* id : { "k2", "k4" })
        f.set(id, 1.0f);
    for (const char* id : { "k7", "k9" })
        f.set(id, 2.0f);

    f.panel->click(295.0f, 520.0f);   // inside STEP IN's 26 × 26 square, below RESET IN's
    EXPECT_EQ(f.get("k2"), 0.0f);
    EXPECT_EQ(f.get("k4"), 0.0f);
    EXPECT_EQ(f.get("k7"), 2.0f);
    EXPECT_EQ(f.get("k9"), 2.0f);
    EXPECT_EQ(f.get("reset"), 3.0f);

    // The START/STOP IN jack, where the value 2 leads.
    f.panel->click(controlJack(2));
    EXPECT_EQ(f.get("k7"), 0.0f);
    EXPECT_EQ(f.get("k9"), 0.0f);
    EXPECT_EQ(f.get("reset"), 3.0f);

    f.panel->click(320.5f, 487.0f);   // RESET IN's corner
    EXPECT_EQ(f.get("reset"), 0.0f);
}

TEST(PanelMouse, TheJackMenuTicksWhereTheCableGoesAndMovesIt)
{
    const InFront front;
    constexpr int none = 0;
    struct Case {
        const char* what;
        float reset, cable;         // before: "reset", and step 5's "k5"
        // Expected ticks for item ids 1 to 4: RESET IN, STEP IN, START/STOP IN and unplug. The
        // last is false throughout, since no cable is not shown as a place.
        bool ticks[4];
        int choose;                 // item id, none: the menu is dismissed
        // Worked through for the second row: step 3 holds RESET IN and step 5 goes to START/STOP
        // IN; choosing item 1 sets "reset" to 5 and "k5" to 0, so step 3 loses its cable. In the
        // fourth row "reset" stays 3, because that cable is not step 5's to move.
        float resetAfter, cableAfter;
    } cases[] = {
        { "the RESET cable moves to STEP IN", 5, 0, { true, false, false, false }, 2, 0, 1 },
        { "into RESET IN from START/STOP IN", 3, 2, { false, false, true, false }, 1, 5, 0 },
        { "unplugged", 5, 0, { true, false, false, false }, 4, 0, 0 },
        { "another step's RESET cable stays", 3, 1, { false, true, false, false }, 3, 3, 2 },
        { "dismissed", 5, 0, { true, false, false, false }, none, 5, 0 },
    };
    const char* swedish[] = { "TRIG OUT 5", "Till RESET IN (kortare slinga)", "Till STEP IN (hoppa över steget)",
                              "Till START/STOP IN (stanna här)", "Dra ur kabeln" };

    HeadlessFixture f;
    for (const auto& c : cases) {
        // Both values are written for each case, as the panel is shared and still holds the result
        // of the case before.
        f.set("reset", c.reset);
        f.set("k5", c.cable);
        // The menu opens on the press; the button is let go only after the choice.
        f.panel->pressMouse(stepJack(5), true);
        const auto menu = ShownMenu::find();
        // An assertion, because the loops below index five items: the title and four choices.
        ASSERT_EQ(menu.items.size(), 5u) << c.what;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(menu.items[i].text, utf8(swedish[i])) << c.what;
        // The title takes index 0, so an item's id is also its index in the menu, while the
        // expected ticks count from 0.
        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ(menu.items[size_t(id)].ticked, c.ticks[id - 1]) << c.what << ", item " << id;
        EXPECT_EQ(f.get("reset"), c.reset) << c.what << ": nothing happens before a choice";

        if (c.choose == none)
            juce::PopupMenu::dismissAllActiveMenus();
        else
            menu.choose(c.choose);
        f.panel->releaseMouse();
        // The choice arrives as a posted message; read before this, the parameters would still
        // hold their old values.
        deliverPostedMessages();
        // A menu left open would be found by the next case in place of its own.
        EXPECT_TRUE(ShownMenu::find().items.empty()) << c.what;
        EXPECT_EQ(f.get("reset"), c.resetAfter) << c.what;
        EXPECT_EQ(f.get("k5"), c.cableAfter) << c.what;
    }
}

TEST(PanelMouse, TheJackMenuSpeaksTheLanguageOfThePanel)
{
    const InFront front;
    HeadlessFixture f("en");
    f.panel->pressMouse(stepJack(12), true);
    const auto menu = ShownMenu::find();
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[0].text, "TRIG OUT 12");
    EXPECT_EQ(menu.items[2].text, "To STEP IN (skip the step)");
    EXPECT_EQ(menu.items[4].text, "Unplug the cable");
    // Closes the menu without a choice, so that none is left for the next test to find.
    juce::PopupMenu::dismissAllActiveMenus();
    f.panel->releaseMouse();
    deliverPostedMessages();
}

TEST(PanelMouse, AMenuChoiceThatArrivesAfterTheEditorClosedDoesNothing)
{
    const InFront front;
    HeadlessFixture f;
    f.panel->pressMouse(stepJack(5), true);
    const auto menu = ShownMenu::find();
    ASSERT_EQ(menu.items.size(), 5u);
    menu.choose(1);    // "Till RESET IN": its result is on its way
    f.panel->releaseMouse();
    // The order matters: the choice is posted, then the panel is destroyed, then the message is
    // delivered. A callback that reached for the panel without checking would use a deleted object
    // here.
    f.panel.reset();   // and the editor closes before it arrives
    deliverPostedMessages();
    // The choice would have made this 5. The processor belongs to the host fixture and outlives
    // the panel, so its parameters can still be read.
    EXPECT_EQ(f.get("reset"), 0.0f);
    EXPECT_EQ(f.get("k5"), 0.0f);
}

TEST(PanelMouse, ActionButtonsHandTheirRequestsToTheAudioThread)
{
    HeadlessFixture f;
    auto& shared = f.shared();
    struct Case {
        const char* key;
        std::atomic<uint8_t>* request;
    } cases[] = {
        { "startStop", &shared.startStopRequest }, { "step", &shared.stepRequest },
        { "reset", &shared.restartRequest },       { "home", &shared.homeRequest },
        { "panic", &shared.panicRequest },
    };
    for (const auto& c : cases) {
        // Cleared before each click: no audio thread takes the requests here, so those of earlier
        // cases would still stand.
        for (const auto& other : cases)
            other.request->store(0);
        f.panel->click(c.key);
        // All five are checked after each click, so a button wired to a second request fails as
        // surely as one wired to the wrong one.
        for (const auto& other : cases)
            EXPECT_EQ(other.request->load(), other.request == c.request ? 1 : 0) << "clicked " << c.key;
    }
}

TEST(PanelMouse, AButtonPressedWhileTheHostPlaysIsSeenOnce)
{
    HeadlessFixture f;
    f.set("mode", 0.0f);   // "a": stepped by hand
    f.set("vard", 0.0f);
    snurk::test::AudioThread audio(f.host.processor(), false);
    auto& shared = f.shared();
    // Waits until the audio thread has taken the request, which it shows by setting it back to 0,
    // and then 20 blocks more, so that the published step is up to date before it is read and the
    // next press cannot merge with this one.
    const auto press = [&] {
        f.panel->click("step");
        while (shared.stepRequest.load() != 0)
            std::this_thread::yield();
        audio.waitBlocks(20);
    };
    press();   // the first press starts at the first step
    const int first = shared.publishedStep.load();
    // A negative step would mean that none has been played, and the sums below would start from
    // nowhere.
    ASSERT_GE(first, 0);
    for (int presses = 1; presses <= 5; ++presses) {
        press();
        // Each press moves exactly one step and wraps after twelve: from step index 11 the next is
        // 12 % 12 = 0. A press seen twice or missed would put this and the later counts off.
        EXPECT_EQ(shared.publishedStep.load(), (first + presses) % 12) << "after " << presses << " more presses";
    }
}

TEST(PanelMouse, HeaderButtonsOpenTheDeepViewAtItsPage)
{
    HeadlessFixture f;
    auto& deep = f.panel->deepView();
    // One sequence on one panel, each row going on from the last. "deep" opens and closes the
    // view, whereas "bank" opens it at page 7 and leaves it open when it is already there.
    struct Step {
        const char* click;
        bool visible;
        int page;
    } steps[] = {
        { "deep", true, 0 },     // the first opening shows the first page
        { "deep", false, 0 },
        { "bank", true, 7 },
        { "deep", false, 7 },
        { "deep", true, 7 },     // it keeps its page
        { "bank", true, 7 },
        { "deep", false, 7 },
    };
    for (const auto& s : steps) {
        f.panel->click(s.click);
        EXPECT_EQ(deep.isVisible(), s.visible) << "after " << s.click;
        EXPECT_EQ(deep.currentPage(), s.page) << "after " << s.click;
    }

    // a tab chosen in the deep view is the page it opens at next time
    f.panel->click("deep");
    // The tabs are 178 apart from x = 25, and 85 more lands well inside one: for page 3 that is 25
    // + 534 + 85 = 644, measured from the deep view's corner.
    f.panel->click(deep.getBounds().getPosition().toFloat() + juce::Point<float>(25.0f + 178.0f * 3 + 85.0f, 29.0f));
    EXPECT_EQ(deep.currentPage(), 3);
    // Closes the view and opens it again; it then stays open for the last check.
    f.panel->click("deep");
    f.panel->click("deep");
    EXPECT_EQ(deep.currentPage(), 3);

    // while it is open the plate's own clicks are not there to be made
    f.panel->click(100.0f, 25.0f);
    EXPECT_FALSE(f.panel->aboutCard().isVisible());
}

TEST(PanelMouse, ThePresetBoxListsTheLibraryInCategorySubMenus)
{
    HeadlessFixture f;
    auto& box = f.control<juce::ComboBox>("presetBox");
    // Id 0 is JUCE's value for no selection, and the box then shows its placeholder.
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(box.getTextWhenNothingSelected(), "INIT");

    const auto& presets = snurk::factoryPresets();
    // Counts on across all the sub menus, so it is the library index that the next item must have.
    int next = 0;
    juce::PopupMenu::MenuItemIterator categories(*box.getRootMenu());
    while (categories.next()) {
        const auto& category = categories.getItem();
        // Checked before the sub menu is dereferenced below.
        ASSERT_NE(category.subMenu, nullptr) << category.text;
        EXPECT_EQ(category.text, utf8(presets[size_t(next)].category));
        juce::PopupMenu::MenuItemIterator items(*category.subMenu);
        while (items.next()) {
            const auto& item = items.getItem();
            ASSERT_LT(next, int(presets.size()));
            EXPECT_EQ(utf8(presets[size_t(next)].category), category.text) << "a run of one category";
            // Ids are the index plus one, since 0 is taken by "no selection". The first preset has
            // id 1 and reads "001", then two spaces and its name.
            EXPECT_EQ(item.itemID, next + 1);
            EXPECT_EQ(item.text, juce::String(next + 1).paddedLeft('0', 3) + "  " + utf8(presets[size_t(next)].name.c_str()));
            ++next;
        }
        // Neighbouring sub menus must differ in category, or one category would be split in two.
        // After the last preset there is no next one to compare with.
        if (next < int(presets.size()))
            EXPECT_STRNE(presets[size_t(next - 1)].category, presets[size_t(next)].category) << "runs end where the category changes";
    }
    // With the checks in the loop, this means that each preset is listed once and in library
    // order.
    EXPECT_EQ(next, 1024);
    EXPECT_EQ(box.getItemText(0), utf8("001  Dimbig grusan"));

    box.setSelectedId(33, juce::sendNotificationSync);   // as the user picks it
    EXPECT_EQ(f.host.processor().currentPresetIndex, 32);

    // the box follows the processor without sending anything back
    f.host.processor().applyFactoryPreset(500);
    // Started after the preset is applied, so that its own writes are not counted.
    GestureLog log(f.host.processor());
    f.panel->timerCallback();
    EXPECT_EQ(box.getSelectedId(), 501);
    // A notification sent asynchronously by the box would arrive here and apply the preset again;
    // the empty log shows that none did.
    deliverPostedMessages();
    EXPECT_EQ(f.host.processor().currentPresetIndex, 500);
    EXPECT_TRUE(log.gestures().empty());

    // a selection of nothing (id 0) applies nothing
    box.setSelectedId(0, juce::sendNotificationSync);
    deliverPostedMessages();
    // Taking 1 from id 0 would give index -1, which must not reach the processor as a preset.
    EXPECT_EQ(f.host.processor().currentPresetIndex, 500);
    EXPECT_TRUE(log.gestures().empty());
}

TEST(PanelMouse, PreviousAndNextStepThroughTheLibraryAndWrap)
{
    // The library wraps at both ends of 0 to 1023. With none applied, "next" goes to 0, but
    // "previous" counts as if from the first and so lands on 1023.
    struct Case {
        const char* what;
        int start;        // preset applied first, -1: none yet
        const char* click;
        int preset;
    } cases[] = {
        { "> from none", -1, "presetNext", 0 },
        { "< from none counts from the first", -1, "presetPrevious", 1023 },
        { "< from the first", 0, "presetPrevious", 1023 },
        { "> from the last", 1023, "presetNext", 0 },
        { "> in the middle", 41, "presetNext", 42 },
        { "< in the middle", 41, "presetPrevious", 40 },
    };
    for (const auto& c : cases) {
        HeadlessFixture f;
        if (c.start >= 0)
            f.host.processor().applyFactoryPreset(c.start);
        f.panel->click(c.click);
        EXPECT_EQ(f.host.processor().currentPresetIndex, c.preset) << c.what;
        // No tick is run in this test, so the box has to follow from the click itself.
        EXPECT_EQ(f.control<juce::ComboBox>("presetBox").getSelectedId(), c.preset + 1) << c.what;
    }
}

TEST(PanelMouse, SlumpButtonsWriteTheirRowsOneGestureEach)
{
    // The parameter ids a button should write: each prefix with 1 to 12 except the skipped step,
    // which makes 11 ids per row.
    const auto steps = [](std::initializer_list<const char*> prefixes, int skipped) {
        std::set<juce::String> ids;
        for (const char* prefix : prefixes)
            for (int n = 1; n <= 12; ++n)
                if (n != skipped)
                    ids.insert(prefix + juce::String(n));
        return ids;
    };
    constexpr int locked = 4;
    // Takes the set by value and returns the extended copy.
    const auto with = [](std::set<juce::String> ids, const char* id) {
        ids.insert(id);
        return ids;
    };
    struct Case {
        const char* key;
        // For "randomAll" this is four rows of 11 and "slapPa", 45 ids in all. The "tid" row is
        // left out there because its switch is off, though "randomTid" writes both the row and the
        // switch.
        std::set<juce::String> written;
    } cases[] = {
        { "randomA", steps({ "a" }, locked) },
        { "randomB", steps({ "b" }, locked) },
        { "randomC", steps({ "c" }, locked) },
        { "randomSlap", with(steps({ "slap" }, locked), "slapPa") },
        { "randomTid", with(steps({ "tid" }, locked), "tidPa") },
        { "randomAll", with(steps({ "a", "b", "c", "slap" }, locked), "slapPa") },   // "tidPa" is off
    };
    for (const auto& c : cases) {
        HeadlessFixture f;
        f.set("sn2_73", 1.0f);   // step 4 locked
        // Created after the lock is set, so "sn2_73" does not appear among the written ids.
        GestureLog log(f.host.processor());
        f.panel->click(c.key);
        std::set<juce::String> written;
        // Gestures are counted rather than changed values, because a random value may happen to
        // equal the old one.
        for (const auto& [id, count] : log.gestures()) {
            EXPECT_EQ(count, 1) << c.key << ": " << id;
            written.insert(id);
        }
        // Comparing whole sets catches a missing step as well as a write to the locked one or to
        // another row.
        EXPECT_EQ(written, c.written) << c.key;
    }
}

} // namespace
