// The bank page: searching and filtering the factory library, favourites,
// "Save new" and "Load" in the user bank, each test in a home of its own.

#include "BankPageFixture.h"

#include "deep/PageLayouts.h"
#include "editor/PresetMenu.h"
#include "presets/Bank.h"
#include "presets/FactoryPresets.h"
#include "processor/ParameterCatalogue.h"

#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace snurk;
using namespace snurk::test;

namespace {

// Preset i as the menus show it.
juce::String itemText(int i)
{
    // Padding only ever lengthens the number: index 0 gives "001", index 1023 gives "1024". The
    // two spaces belong to the text that is compared with the menu items.
    return juce::String(i + 1).paddedLeft('0', 3) + "  " + juce::String::fromUTF8(factoryPresets()[size_t(i)].name.c_str());
}

// One category of the factory list as the user opens it: a sub-menu, or a
// heading in the list itself followed by its presets.
struct Group {
    // For an expected group this is the preset's own category. A group read from a menu takes the
    // sub-menu's or heading's text, or "(no category)" for items that stand under neither.
    juce::String category;
    bool subMenu = false;
    // Menu item ids, one above the preset index, in menu order and parallel to `texts`.
    std::vector<int> ids;
    juce::StringArray texts;
};

// Lets EXPECT_EQ compare whole lists of groups. Order counts at both levels, so the right presets
// in the wrong sequence are unequal.
bool operator==(const Group& a, const Group& b)
{
    return a.category == b.category && a.subMenu == b.subMenu && a.ids == b.ids && a.texts == b.texts;
}

// GoogleTest prints groups through this when a comparison fails. It gives only the item count, so
// two groups that differ just in ids or texts print alike.
std::ostream& operator<<(std::ostream& out, const Group& g)
{
    return out << g.category << (g.subMenu ? " (sub-menu, " : " (heading, ") << g.ids.size() << " items)";
}

// Reads the menu behind the combo box, because the box's own item functions flatten sub-menus and
// leave out headings. The iterator does not descend by itself, so each sub-menu is walked in a
// loop of its own, one level deep.
std::vector<Group> groupsOf(juce::ComboBox& list)
{
    std::vector<Group> groups;
    for (juce::PopupMenu::MenuItemIterator it(*list.getRootMenu()); it.next();) {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr) {
            groups.push_back({ item.text, true, {}, {} });
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();) {
                groups.back().ids.push_back(sub.getItem().itemID);
                groups.back().texts.add(sub.getItem().text);
            }
        } else if (item.isSectionHeader) {
            groups.push_back({ item.text, false, {}, {} });
        } else {
            // An item at the very start or straight after a sub-menu belongs to no heading. It
            // gets a group of its own, which keeps back() valid and stops the item from being
            // counted into the sub-menu before it.
            if (groups.empty() || groups.back().subMenu)
                groups.push_back({ "(no category)", false, {}, {} });
            groups.back().ids.push_back(item.itemID);
            groups.back().texts.add(item.text);
        }
    }
    return groups;
}

// The groups of library indices `shown` (in library order): one per run of a
// category, sub-menus when there are many.
std::vector<Group> expectedGroups(const std::vector<int>& shown, bool subMenus)
{
    // Only neighbours are compared, so a category that came back after another one would open a
    // second group. The null pointer makes the first preset open a group; for { 5 } the result is
    // one group with the id 6.
    std::vector<Group> groups;
    const char* category = nullptr;
    for (const int i : shown) {
        const char* c = factoryPresets()[size_t(i)].category;
        if (category == nullptr || std::strcmp(c, category) != 0)
            groups.push_back({ juce::String::fromUTF8(c), subMenus, {}, {} });
        category = c;
        // A combo box keeps id 0 for "nothing selected", so index 0 has to be item 1.
        groups.back().ids.push_back(i + 1);
        groups.back().texts.add(itemText(i));
    }
    return groups;
}

// Works out the expected hits independently of the page, in library order as expectedGroups needs
// them. It searches factoryProgramName, not the numbered text from itemText.
std::vector<int> presetsNamed(const juce::String& search)
{
    std::vector<int> found;
    for (int i = 0; i < kFactoryPresets; ++i)
        if (juce::String::fromUTF8(factoryProgramName(i).c_str()).containsIgnoreCase(search))
            found.push_back(i);
    return found;
}

TEST_F(BankPage, TheFactoryListHasTheCategoryMenusAndSearchNarrowsIt)
{
    auto& list = get<juce::ComboBox>("factoryList");
    // The count reaches into the sub-menus and leaves headings out, so it is the number of presets
    // however they are grouped.
    ASSERT_EQ(list.getNumItems(), 1024);
    EXPECT_EQ(list.getSelectedId(), 0);   // no preset applied yet
    std::vector<int> all;
    for (int i = 0; i < kFactoryPresets; ++i)
        all.push_back(i);
    // Kept to the end of the test, where clearing the search must bring back exactly this menu.
    const auto whole = groupsOf(list);
    EXPECT_EQ(whole, expectedGroups(all, true));
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(whole[0].category, "MINIMAL");
    EXPECT_EQ(whole[0].texts[0], juce::String::fromUTF8("001  Dimbig grusan"));

    // a long result keeps one sub-menu per category; a short one lists its
    // presets at once, under their categories' headings
    struct Case {
        const char* search;
        bool subMenus;
    };
    const Case cases[] = { { "acid", true },      { "eftertryck", true }, { "dimbig", false },
                           { "TECHNO \u00b7", false }, { "detroit 4", false }, { "no such preset", false } };
    // Each search replaces the one before without clearing the field, so the list also has to grow
    // again, as from "dimbig" to the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const auto search = juce::String::fromUTF8(c.search);
        const auto found = presetsNamed(search);
        type(get<juce::TextEditor>("search"), search);
        EXPECT_EQ(list.getNumItems(), int(found.size()));
        EXPECT_EQ(groupsOf(list), expectedGroups(found, c.subMenus));
    }
    // Ties two cases to known sizes. The loop's expectations come from presetsNamed itself, so
    // without these checks a library change could leave the short and long forms untested
    // unnoticed.
    EXPECT_EQ(presetsNamed("dimbig").size(), 1u);
    EXPECT_GT(presetsNamed("acid").size(), size_t(kFlatPresetMenuItems));

    type(get<juce::TextEditor>("search"), "");
    EXPECT_EQ(groupsOf(list), whole);
}

// Item 301 must apply index 300. The result is compared, parameter by parameter, with a second
// processor that got the same preset directly and not through the page.
TEST_F(BankPage, ChoosingAnEntryAppliesThatPreset)
{
    get<juce::ComboBox>("factoryList").setSelectedId(301, juce::sendNotificationSync);
    EXPECT_EQ(processor.currentPresetIndex, 300);

    HostFixture reference;
    reference.processor().applyFactoryPreset(300);
    const auto& applied = processor.getParameters();
    const auto& expected = reference.processor().getParameters();
    for (int i = 0; i < applied.size(); ++i)
        EXPECT_EQ(applied[i]->getValue(), expected[i]->getValue()) << applied[i]->getName(80);

    panel.showPage(deepview::bank);   // opened again: the applied preset is selected
    EXPECT_EQ(get<juce::ComboBox>("factoryList").getSelectedId(), 301);
}

TEST_F(BankPage, FavouritesFilterShowsOnlyFavourites)
{
    auto& list = get<juce::ComboBox>("factoryList");
    auto& filter = get<juce::ToggleButton>("favouritesOnly");
    EXPECT_FALSE(filter.getToggleState());

    // Starts from a favourites file that exists but has no entries, so the filter must leave
    // nothing in the list.
    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    ASSERT_TRUE(bankFolder().getChildFile("favorites.txt").replaceWithText(""));
    click(filter);
    EXPECT_TRUE(filter.getToggleState());
    EXPECT_EQ(list.getNumItems(), 0);

    // The filter has to be off for this choice, as the filtered list is still empty and has no
    // item 6 to select.
    click(filter);
    list.setSelectedId(6, juce::sendNotificationSync);   // preset 5
    click(filter);
    click(get<juce::Button>("favourite"));   // 5 becomes a favourite: the list shows it, selected
    EXPECT_EQ(groupsOf(list), expectedGroups({ 5 }, false));
    EXPECT_EQ(list.getSelectedId(), 6);

    click(get<juce::Button>("favourite"));   // and no longer
    EXPECT_EQ(list.getNumItems(), 0);
    // The file holds preset indices as text, so item 6 is looked up as "5".
    EXPECT_FALSE(readFavourites().contains("5"));

    click(filter);
    EXPECT_EQ(list.getNumItems(), 1024);
    // Removing the favourite and emptying the list did not change the current preset, so the
    // selection returns with the full list.
    EXPECT_EQ(list.getSelectedId(), 6);
}

TEST_F(BankPage, SaveNewNeverOverwritesAndReportsWhatItWrote)
{
    save("Min loop");
    EXPECT_EQ(statusText(), "Min loop.snurk");
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray("Min loop"));

    save("Min loop");
    EXPECT_EQ(statusText(), "Min loop (2).snurk");
    // Sorted here so that this test depends only on which entries exist; the list's own order has
    // a test of its own.
    auto listed = itemsOf("bankList");
    listed.sort(false);
    EXPECT_EQ(listed, juce::StringArray("Min loop", "Min loop (2)"));
    EXPECT_TRUE(bankFolder().getChildFile("Min loop.snurk").existsAsFile());
    EXPECT_TRUE(bankFolder().getChildFile("Min loop (2).snurk").existsAsFile());

    // The status and the file count must both stay as the second save left them, which is how "no
    // message" can be told from a repeated one.
    for (const auto* nothing : { "", "   ", "/:?" }) {   // nothing usable typed: no file, no message
        save(nothing);
        EXPECT_EQ(statusText(), "Min loop (2).snurk") << "'" << nothing << "'";
        EXPECT_EQ(entryFiles().size(), 2) << "'" << nothing << "'";
    }
}

TEST_F(BankPage, SaveNewShowsABangWhenTheFileCannotBeWritten)
{
    // a plain file where the bank folder should be: no folder, no entry
    ASSERT_TRUE(bankFolder().getParentDirectory().createDirectory().wasOk());
    // The parent folder is created first because a file can only be written into an existing
    // folder. The bank's path is then taken, so it can no longer become a folder.
    ASSERT_TRUE(bankFolder().replaceWithText("in the way"));
    save("Min loop");
    EXPECT_EQ(statusText(), "!");
    // The search covers the whole home folder, so an entry written to some other place in it would
    // be found too.
    EXPECT_EQ(entryFiles().size(), 0);
}

TEST_F(BankPage, NamesWithPathSeparatorsStayInTheBank)
{
    // Three saves must give three files in the bank itself. The count matters as much as the
    // folder check: a file that landed outside the home would not be found, and only the total
    // would reveal it.
    save("../../escape");
    save("a/b:c");
    save("..\\up");
    const auto files = entryFiles();
    EXPECT_EQ(files.size(), 3);
    for (const auto& f : files)
        EXPECT_EQ(f.getParentDirectory(), bankFolder()) << f.getFullPathName();
    EXPECT_TRUE(bankFolder().getChildFile("abc.snurk").existsAsFile());

    // a state file beside the bank is not reachable through a name with a separator
    HostFixture other;
    // The file outside holds a complete state of another preset, so a load that reached it would
    // change the processor. A refusal therefore comes from the name and not from bad contents.
    other.processor().applyFactoryPreset(17);
    juce::MemoryBlock outside;
    other.processor().getStateInformation(outside);
    ASSERT_TRUE(bankFolder().getSiblingFile("outside.snurk").replaceWithData(outside.getData(), outside.getSize()));
    const auto before = state();
    for (const auto* name : { "../outside", "..\\outside", "~/outside" }) {
        loadEntry(name);
        EXPECT_EQ(statusText(), "!") << name;
        EXPECT_EQ(state(), before) << name;
    }
}

// Checks both outcomes against the full state bytes: a refused file must leave them as they were,
// an accepted one must reproduce the saved block exactly.
TEST_F(BankPage, LoadRestoresAWholeStateOrShowsABangAndChangesNothing)
{
    HostFixture source;
    source.processor().applyFactoryPreset(600);
    // A stored slot and a controller mapping go in besides the preset, so a load that restored
    // only the preset's parameters would not match.
    source.processor().storeSlot(1, 5);
    source.processor().shared().ccMap[21].store(deepParam(28));
    juce::MemoryBlock good;
    source.processor().getStateInformation(good);

    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    // An ASSERT inside a lambda leaves only the lambda. A failed write is reported but the test
    // runs on, and the count of four entries below then stops it.
    const auto write = [](const char* name, const void* data, size_t size) {
        ASSERT_TRUE(bankFolder().getChildFile(juce::String(name) + ".snurk").replaceWithData(data, size));
    };
    write("good", good.getData(), good.getSize());
    write("cut short", good.getData(), good.getSize() / 2);
    const char notXml[] = "this is not a saved state";
    // sizeof includes the terminating zero, so the file is 26 bytes: 25 characters and the zero.
    write("not xml", notXml, sizeof notXml);
    ASSERT_TRUE(bankFolder().getChildFile("empty.snurk").create().wasOk());
    panel.showPage(deepview::bank);   // the list reads the folder afresh
    // The damaged files are listed as well; they are refused only when loaded.
    ASSERT_EQ(get<juce::ComboBox>("bankList").getNumItems(), 4);

    // A known state different from the one in "good", so that a partial load would be seen.
    processor.applyFactoryPreset(3);
    const auto before = state();
    for (const auto* refused : { "cut short", "not xml", "empty", "missing" }) {
        loadEntry(refused);
        EXPECT_EQ(statusText(), "!") << refused;
        EXPECT_EQ(state(), before) << refused;
        EXPECT_EQ(processor.currentPresetIndex, 3) << refused;
    }

    loadEntry("good");
    // The last refusal left "!" in the status, so the empty text proves that a successful load
    // clears it.
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(state(), good);
    EXPECT_EQ(processor.currentPresetIndex, 600);
    EXPECT_EQ(processor.shared().ccMap[21].load(), deepParam(28));

    click(get<juce::Button>("load"));   // the loaded entry again; nothing chosen would do nothing
    EXPECT_EQ(statusText(), "");
    // With no entry chosen, Load must neither change the state nor report an error. Preset 4 is
    // applied first so that reloading the earlier entry, preset 600, would be noticed.
    get<juce::ComboBox>("bankList").setSelectedId(0, juce::dontSendNotification);
    processor.applyFactoryPreset(4);
    click(get<juce::Button>("load"));
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(processor.currentPresetIndex, 4);
}

TEST_F(BankPage, WhatWasTypedAndChosenSurvivesALanguageSwitchAndBankPressedAgain)
{
    save("Ett");
    save("Tva");
    // Saving left "Tva" chosen, so "Ett" is a deliberate choice that a rebuilt page could not
    // arrive at by selecting the newest entry.
    get<juce::ComboBox>("bankList").setSelectedItemIndex(0, juce::sendNotificationSync);   // "Ett"
    type(get<juce::TextEditor>("search"), "acid");
    type(get<juce::TextEditor>("name"), juce::String::fromUTF8("Nästa loop"));
    const auto acid = groupsOf(get<juce::ComboBox>("factoryList"));
    ASSERT_FALSE(acid.empty());

    const auto englishHeading = juce::String("USER BANK   /   complete instrument settings");
    struct Step {
        const char* what;
        std::function<void()> rebuild;
        // The language the heading must have after the step; it carries over, so the two middle
        // steps run in English.
        bool english;
    };
    // The steps run in sequence on the same page and nothing is typed again between them, so a
    // value lost in one step fails the later ones too.
    const Step steps[] = {
        { "the language switched", [&] { useLanguage(true); panel.applyLanguage(); }, true },
        { "BANK pressed again", [&] { panel.showPage(deepview::bank); }, true },
        { "another page, then BANK", [&] { panel.showPage(deepview::midi); panel.showPage(deepview::bank); }, true },
        { "the language switched back", [&] { useLanguage(false); panel.applyLanguage(); }, false },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.rebuild();
        // Compares two booleans, so it fails both when English is missing and when it is still
        // there after switching back. Components are looked up anew after each step, since a
        // rebuild may have replaced them.
        EXPECT_EQ(get<juce::Label>("heading").getText() == englishHeading, step.english);   // rebuilt
        EXPECT_EQ(get<juce::TextEditor>("search").getText(), "acid");
        EXPECT_EQ(get<juce::TextEditor>("name").getText(), juce::String::fromUTF8("Nästa loop"));
        EXPECT_EQ(groupsOf(get<juce::ComboBox>("factoryList")), acid);
        EXPECT_EQ(get<juce::ComboBox>("bankList").getText(), "Ett");
    }

    // and what is typed after a rebuild is kept as well
    type(get<juce::TextEditor>("search"), "");
    click(get<juce::ToggleButton>("favouritesOnly"));
    panel.showPage(deepview::bank);
    EXPECT_EQ(get<juce::TextEditor>("search").getText(), "");
    EXPECT_TRUE(get<juce::ToggleButton>("favouritesOnly").getToggleState());
    EXPECT_EQ(get<juce::ComboBox>("factoryList").getNumItems(), 0);   // no favourites yet
}

TEST_F(BankPage, TheBankListIsSortedByNameAndLoadsTheChosenEntry)
{
    // names in the order a person looks them up: case ignored, numbers by
    // value, Swedish letters after z as the alphabet has them (å, ä, ö)
    const char* const sorted[] = { "a 2", "A 10", "b", "Bas 2", "bas 3", "Bas 10", "Bas 10 b", "zon",
                                   "\xc3\xa5ska", "\xc3\x84ng", "\xc3\xb6 2" };
    // Written in a mixed order, so neither creation order nor its reverse passes for sorting. A
    // hex escape runs on through any following hex digit: a name with a to f right after the
    // escaped letter needs its literal split.
    const char* const written[] = { "\xc3\xb6 2", "Bas 10", "b", "\xc3\x84ng", "bas 3", "A 10", "Bas 10 b", "zon",
                                    "a 2", "\xc3\xa5ska", "Bas 2" };
    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    HostFixture source;
    std::map<juce::String, juce::MemoryBlock> states;
    // Every entry gets a preset of its own, 40 for the first up to 50 for the eleventh, so loading
    // a wrong entry gives a different state.
    int preset = 40;
    for (const auto* name : written) {
        source.processor().applyFactoryPreset(preset++);
        juce::MemoryBlock bytes;
        source.processor().getStateInformation(bytes);
        ASSERT_TRUE(bankFolder().getChildFile(juce::String::fromUTF8(name) + ".snurk").replaceWithData(bytes.getData(), bytes.getSize()));
        states[juce::String::fromUTF8(name)] = bytes;
    }
    panel.showPage(deepview::bank);
    juce::StringArray expected;
    for (const auto* name : sorted)
        expected.add(juce::String::fromUTF8(name));
    // Joined into one string so that a failure prints both orders in full.
    EXPECT_EQ(itemsOf("bankList").joinIntoString(" / "), expected.joinIntoString(" / "));

    auto& list = get<juce::ComboBox>("bankList");
    // Must stop the test on a mismatch, because the loop uses the list's index to read `sorted`.
    ASSERT_EQ(list.getNumItems(), int(std::size(sorted)));
    for (int i = 0; i < list.getNumItems(); ++i) {
        SCOPED_TRACE(sorted[i]);
        list.setSelectedItemIndex(i, juce::sendNotificationSync);
        click(get<juce::Button>("load"));
        EXPECT_EQ(state(), states[juce::String::fromUTF8(sorted[i])]);
    }
}

TEST_F(BankPage, AfterSaveNewTheNewEntryIsChosenSoLoadLoadsIt)
{
    auto& list = get<juce::ComboBox>("bankList");
    struct Case {
        const char* name;
        int preset;              // applied before saving
        const char* chosen;      // the list's choice after saving
    };
    // The later names sort in front of or between the existing ones: "Alfa" goes before "Zeta",
    // and "Mitt" ends up third of four. A choice kept by position, or set to the last item, would
    // load the wrong entry.
    const Case cases[] = { { "Zeta", 10, "Zeta" }, { "Alfa", 30, "Alfa" }, { "Alfa", 50, "Alfa (2)" }, { "Mitt", 70, "Mitt" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        processor.applyFactoryPreset(c.preset);
        save(c.name);
        const auto saved = state();
        EXPECT_EQ(list.getText(), c.chosen);
        processor.applyFactoryPreset(c.preset + 1);   // moved on, then Load
        // Makes sure the state really moved on; otherwise the comparison after Load would pass
        // even if Load did nothing.
        ASSERT_NE(state(), saved);
        click(get<juce::Button>("load"));
        EXPECT_EQ(state(), saved);
        EXPECT_EQ(processor.currentPresetIndex, c.preset);
    }
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray("Alfa", "Alfa (2)", "Mitt", "Zeta"));
}

TEST_F(BankPage, TheFavouriteButtonIsLitWhileTheCurrentPresetIsAFavourite)
{
    auto& list = get<juce::ComboBox>("factoryList");
    // Looks the button up on each use, because applyLanguage rebuilds the page and a stored
    // reference could outlive its button.
    const auto favourite = [&]() -> juce::Button& { return get<juce::Button>("favourite"); };
    EXPECT_FALSE(favourite().isEnabled());   // no preset applied: nothing to mark
    EXPECT_FALSE(favourite().getToggleState());

    list.setSelectedId(6, juce::sendNotificationSync);   // preset 5
    EXPECT_TRUE(favourite().isEnabled());
    EXPECT_FALSE(favourite().getToggleState());
    click(favourite());
    EXPECT_TRUE(favourite().getToggleState());
    EXPECT_TRUE(readFavourites().contains("5"));

    // the current preset changed elsewhere (the main panel, the host): the
    // next tick follows it
    struct Case {
        int preset;
        bool lit;
    };
    // Goes from the favourite 5 to 6, back to 5 and on to 1023, so the light has to change in both
    // directions. 1023 is the last index and must select item 1024.
    for (const auto c : { Case { 6, false }, Case { 5, true }, Case { 1023, false } }) {
        SCOPED_TRACE(c.preset);
        processor.applyFactoryPreset(c.preset);
        panel.tick();
        EXPECT_EQ(favourite().getToggleState(), c.lit);
        EXPECT_EQ(list.getSelectedId(), c.preset + 1);
    }

    // the favourites file is read when the preset changes, not at every tick
    ASSERT_TRUE(bankFolder().getChildFile("favorites.txt").replaceWithText("5\r\n1023"));
    // The preset is still 1023, which the file now names, yet the button stays unlit because no
    // change of preset has caused a new read.
    panel.tick();
    EXPECT_FALSE(favourite().getToggleState());
    processor.applyFactoryPreset(5);
    // This tick lets the panel see preset 5. Without it the preset would be 1023 at both ticks and
    // the file would not be read again.
    panel.tick();
    processor.applyFactoryPreset(1023);
    panel.tick();
    EXPECT_TRUE(favourite().getToggleState());

    click(favourite());   // 1023 is no favourite any more
    EXPECT_FALSE(favourite().getToggleState());
    EXPECT_EQ(readFavourites(), juce::StringArray("5"));

    useLanguage(true);   // a rebuilt page shows it too
    panel.applyLanguage();
    EXPECT_FALSE(favourite().getToggleState());
    processor.applyFactoryPreset(5);
    // No tick comes between the preset change and the rebuild, so the rebuilt page must work out
    // the button's state by itself.
    panel.applyLanguage();
    EXPECT_TRUE(favourite().getToggleState());
}

// The rows of a field with ink on them: pixels far from the field's own
// background.
std::vector<int> inkRows(const juce::Image& image, juce::Rectangle<int> field)
{
    // Leaves out the 3 pixels at each edge, where an outline would count as ink in every row. The
    // background is sampled near the right end at mid-height, so the text must be short enough not
    // to reach it.
    const auto inside = field.reduced(3);
    const auto background = image.getPixelAt(inside.getRight() - 2, inside.getCentreY());
    std::vector<int> rows;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x) {
            const auto p = image.getPixelAt(x, y);
            // A quarter of the brightness range ignores faint smoothing at the edges of letters.
            // The first such pixel settles the row, so each row is listed once, from top to
            // bottom.
            if (std::abs(p.getBrightness() - background.getBrightness()) > 0.25f) {
                rows.push_back(y);
                break;
            }
        }
    return rows;
}

TEST_F(BankPage, TextInTheFieldsSitsInTheMiddleOfTheirHeight)
{
    struct Case {
        const char* field;
        const char* typed;   // "" shows the search field's hint
    };
    for (const auto c : { Case { "search", "HELTON" }, Case { "name", "MIN LOOP" }, Case { "search", "" } }) {
        SCOPED_TRACE(std::string(c.field) + " '" + c.typed + "'");
        auto& field = get<juce::TextEditor>(c.field);
        type(field, c.typed);
        // The field's bounds are relative to its parent and are used directly as image
        // coordinates, which relies on the rendering starting at the panel's top left corner.
        const auto rows = inkRows(render(), field.getBounds());
        // Proves that text was drawn at all and keeps front() and back() below from reading an
        // empty list.
        ASSERT_GE(rows.size(), 6u);
        // The 1 accounts for the height of the last row: ink in rows 10 to 19 covers 10 to 20, and
        // 0.5 * (10 + 19 + 1) gives its middle, 15.
        const float inkMiddle = 0.5f * float(rows.front() + rows.back() + 1);
        // capitals are centred; the hint's letters reach lower (g, y) and higher (k, l)
        EXPECT_NEAR(inkMiddle, field.getBounds().toFloat().getCentreY(), 1.5f);
    }
}

} // namespace
