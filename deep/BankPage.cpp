/*
 * Builds the bank page inside the deep panel and connects its widgets to the factory presets, the
 * favourites and the saved bank entries. The panel places the widgets and the page keeps pointers
 * to those it needs later. Search text, filter, typed name and chosen entry are copied to the
 * BankPageInput as they change, and the constructor fills the widgets from it again. Saving,
 * renaming and deleting finish in chooseEntry, which lists the bank afresh and selects by name.
 * Saving over and deleting act only in the confirmation's callback.
 */
#include "deep/BankPage.h"

#include "deep/DeepPanel.h"
#include "deep/DeepTexts.h"
#include "editor/PresetMenu.h"
#include "presets/Bank.h"
#include "processor/SnurkProcessor.h"

#include <algorithm>
#include <cstring>

namespace snurk::deepview {

namespace {

// The page's cells, in the deep panel's coordinates.
namespace cell {
const juce::Rectangle<int> search { 140, 110, 700, 42 };
const juce::Rectangle<int> favouritesOnly { 854, 114, 272, 34 };   // placed exactly
const juce::Rectangle<int> factoryList { 140, 165, 700, 48 };
const juce::Rectangle<int> favourite { 850, 165, 280, 48 };
const juce::Rectangle<int> heading { 140, 290, 990, 40 };
const juce::Rectangle<int> name { 140, 350, 700, 42 };
// Neighbours touch: 850 + 140 = 990, where saveOver starts, and in the row below 140 + 420 = 560
// and 560 + 140 = 700. A changed width has to move the cells to its right as well.
const juce::Rectangle<int> saveNew { 850, 350, 140, 42 };
const juce::Rectangle<int> saveOver { 990, 350, 140, 42 };
const juce::Rectangle<int> bankList { 140, 405, 420, 42 };
const juce::Rectangle<int> rename { 560, 405, 140, 42 };
const juce::Rectangle<int> remove { 700, 405, 140, 42 };
const juce::Rectangle<int> load { 850, 405, 280, 42 };
const juce::Rectangle<int> status { 140, 460, 990, 40 };
constexpr int pageTop = 54;   // below the tabs
} // namespace cell

// The name goes in after shown() has made the text; a text without %n comes out unchanged, without
// the name.
juce::String withName(const Words& words, const juce::String& name) { return shown(words).replace("%n", name); }

// Cuts off as many characters as the extension has without looking at them, so it must be given a
// full file name: a name without the extension would lose its own last letters.
juce::String displayNameOf(const juce::String& fileName)
{
    return fileName.dropLastCharacters(int(std::strlen(kBankEntryExtension)));
}

} // namespace

// The callbacks capture this, so the page has to stay at its address for as long as its widgets
// can call them.
BankPage::BankPage(DeepPanel& panel, SnurkProcessor& p, BankPageInput& kept) : processor(p), input(kept)
{
    search = &panel.addTextEditor(cell::search);
    search->setComponentID("search");
    search->setTextToShowWhenEmpty(shown(kSearchHint), juce::Colour(0xFF808080));
    // The false sends no change message: restoring the text is not typing, and the list is filled
    // once at the end anyway.
    search->setText(input.search, false);
    search->onTextChange = [this] {
        input.search = search->getText();
        refillFactoryList();
    };

    favouritesOnly = &panel.place(std::make_unique<juce::ToggleButton>(shown(kFavouritesOnly)), cell::favouritesOnly);
    favouritesOnly->setComponentID("favouritesOnly");
    favouritesOnly->setToggleState(input.favouritesOnly, juce::dontSendNotification);
    favouritesOnly->onClick = [this] {
        input.favouritesOnly = favouritesOnly->getToggleState();
        refillFactoryList();
    };

    factoryList = &panel.addComboBox(cell::factoryList);
    factoryList->setComponentID("factoryList");
    factoryList->onChange = [this] { chooseFactoryEntry(); };

    favourite = &panel.addButton(cell::favourite, shown(kFavourite), [this] { toggleFavourite(); });
    favourite->setComponentID("favourite");
    panel.addLabel(cell::heading, shown(kBankHeading)).setComponentID("heading");

    name = &panel.addTextEditor(cell::name);
    name->setComponentID("name");
    name->setText(input.name, false);
    name->onTextChange = [this] { input.name = name->getText(); };

    bankList = &panel.addComboBox(cell::bankList);
    bankList->setComponentID("bankList");
    bankList->onChange = [this] {
        // Refills do not arrive here, because they clear and select without notification;
        // otherwise clearing the list would empty input.entry before it is looked up.
        input.entry = bankList->getText();
        followEntry();
    };

    status = &panel.addLabel(cell::status, {});
    status->setComponentID("status");

    // No pointer is kept to this button or to the load button, as neither is enabled or disabled
    // later; their handlers check the input themselves.
    panel.addButton(cell::saveNew, shown(kSaveNew), [this] { saveNew(); }).setComponentID("save");
    saveOver = &panel.addButton(cell::saveOver, shown(kSaveOver), [this] { askToSaveOver(); });
    saveOver->setComponentID("saveOver");
    renameButton = &panel.addButton(cell::rename, shown(kRename), [this] { rename(); });
    renameButton->setComponentID("rename");
    deleteButton = &panel.addButton(cell::remove, shown(kDelete), [this] { askToDelete(); });
    deleteButton->setComponentID("delete");
    panel.addButton(cell::load, shown(kLoad), [this] { load(); }).setComponentID("load");

    // over the whole page below the tabs, above everything on it (a tab
    // builds another page, which cancels it)
    confirmation = &panel.place(std::make_unique<Confirmation>(), panel.getLocalBounds().withTrimmedTop(cell::pageTop));
    confirmation->setComponentID("confirmation");
    confirmation->setVisible(false);   // until something asks

    // These come last because they need the finished widgets: the first reads the search field and
    // the filter, the second sets the three entry buttons, the third the favourite button.
    refillFactoryList();
    refillBankList();
    showPreset();
}

void BankPage::refillFactoryList()
{
    factoryList->clear(juce::dontSendNotification);
    std::vector<int> indices;
    // Ids start at 1, since a combo box keeps 0 for no selection, while the menus take indices
    // from 0: id 1 becomes index 0.
    for (const auto& match : filterFactoryPresets(search->getText(), favouritesOnly->getToggleState()))
        indices.push_back(match.id - 1);
    addPresetMenus(*factoryList->getRootMenu(), indices);
    // nothing is selected when no preset was applied or it is filtered out
    factoryList->setSelectedId(processor.currentPresetIndex + 1, juce::dontSendNotification);
}

void BankPage::refillBankList()
{
    bankList->clear(juce::dontSendNotification);
    for (const auto& entry : listBankByName()) {
        bankList->addItem(entry.name, entry.id);
        // A kept name that is no longer listed selects nothing and stays in input.entry;
        // chooseEntry is what clears it.
        if (entry.name == input.entry)
            bankList->setSelectedId(entry.id, juce::dontSendNotification);
    }
    // Selecting without notification skips onChange, so the buttons have to be updated here.
    followEntry();
}

void BankPage::chooseEntry(const juce::String& entry)
{
    // Must be set before the refill, which looks for the entry under this name.
    input.entry = entry;
    refillBankList();
    if (bankList->getSelectedId() == 0)
        input.entry.clear();   // gone meanwhile: nothing is chosen
}

void BankPage::followEntry()
{
    const bool chosen = bankList->getSelectedId() != 0;
    for (auto* button : { saveOver, renameButton, deleteButton })
        button->setEnabled(chosen);
}

// Picks up presets applied elsewhere; repeated calls touch no widget while the index is the one
// last shown.
void BankPage::followPreset()
{
    if (processor.currentPresetIndex.load() != shownPreset)
        showPreset();
}

void BankPage::showPreset()
{
    // Read once, so that the list, the button and the later comparison in followPreset agree on
    // one value. A negative index means no preset: -1 + 1 gives id 0, no selection.
    shownPreset = processor.currentPresetIndex.load();
    if (factoryList->getSelectedId() != shownPreset + 1)
        factoryList->setSelectedId(shownPreset + 1, juce::dontSendNotification);
    favourite->setEnabled(shownPreset >= 0);   // nothing to mark before a preset was applied
    // Favourites are kept as the index in text form, so preset 4 is looked up as "4".
    favourite->setToggleState(shownPreset >= 0 && readFavourites().contains(juce::String(shownPreset)),
                              juce::dontSendNotification);
}

void BankPage::chooseFactoryEntry()
{
    const int id = factoryList->getSelectedId();
    if (id > 0)
        processor.applyFactoryPreset(id - 1);
    showPreset();
}

void BankPage::toggleFavourite()
{
    // The qualification is needed: a plain toggleFavourite would find this method and not the free
    // function.
    snurk::toggleFavourite(processor);
    // With the favourites filter on, a preset just unmarked has to leave the list, and one just
    // marked has to join it.
    refillFactoryList();
    showPreset();
}

void BankPage::saveNew()
{
    const auto typed = name->getText();
    if (bankEntryName(typed).isEmpty())
        return;   // nothing usable typed: no file, no message
    // Gives the name of the file written, or an empty string on failure. The choice below follows
    // that name, not the typed text.
    const auto written = saveNewBankEntry(processor, typed);
    status->setText(written.isNotEmpty() ? written : juce::String(kFailed), juce::dontSendNotification);
    // the new entry is the chosen one, ready to be loaded
    chooseEntry(written.isNotEmpty() ? displayNameOf(written) : input.entry);
}

void BankPage::askToSaveOver()
{
    const auto entry = bankList->getText();
    if (entry.isEmpty())
        return;
    // The entry is copied into the callback, which runs after this method has returned, so the one
    // named in the question is the one written.
    confirmation->ask(withName(kSaveOverQuestion, entry), shown(kSaveOver), shown(kCancel), [this, entry] {
        const auto written = saveOverBankEntry(processor, entry);
        status->setText(written.isNotEmpty() ? written : juce::String(kFailed), juce::dontSendNotification);
        chooseEntry(entry);
    });
}

void BankPage::rename()
{
    const auto entry = bankList->getText();
    if (entry.isEmpty())
        return;
    const auto change = renameBankEntry(entry, name->getText());
    switch (change.outcome) {
    case BankChange::nothingTyped:
        return;   // nothing usable typed: nothing to say, as with "Save new"
    case BankChange::done:
        status->setText(change.fileName, juce::dontSendNotification);
        chooseEntry(displayNameOf(change.fileName));
        return;
    case BankChange::taken:
        status->setText(withName(kNameTaken, displayNameOf(change.fileName)), juce::dontSendNotification);
        break;
    case BankChange::failed:
        status->setText(kFailed, juce::dontSendNotification);
        break;
    }
    // Reached when the name was taken or the renaming failed: the old entry stays chosen if the
    // fresh list still has it.
    chooseEntry(entry);
}

void BankPage::askToDelete()
{
    const auto entry = bankList->getText();
    if (entry.isEmpty())
        return;
    confirmation->ask(withName(kDeleteQuestion, entry), shown(kDelete), shown(kCancel), [this, entry] {
        // the entry after it in the list is chosen next (the one before, when it was the last)
        const auto before = listBankByName();
        // Looked up in a list read before the deletion, because afterwards the entry's place and
        // its neighbours could no longer be found.
        const auto at = std::find_if(before.begin(), before.end(), [&entry](const BankEntry& e) { return e.name == entry; });
        if (!deleteBankEntry(entry)) {
            status->setText(kFailed, juce::dontSendNotification);
            chooseEntry(entry);
            return;
        }
        status->setText(withName(kDeleted, entry), juce::dontSendNotification);
        juce::String next;
        // With A, B and C, deleting B chooses C and deleting C chooses B. Deleting the only entry
        // leaves next empty, so nothing is chosen.
        if (at != before.end()) {
            if (at + 1 != before.end())
                next = (at + 1)->name;
            else if (at != before.begin())
                next = (at - 1)->name;
        }
        chooseEntry(next);
    });
}

void BankPage::load()
{
    const auto entry = bankList->getText();
    if (entry.isEmpty())
        return;   // no entry chosen
    // A restore that takes the data brackets its writes with the bulk-write
    // counter; data it refuses (not a state, cut short) leaves it as it was.
    const auto writesBefore = processor.shared().presetChangeCounter.load();
    // The order matters: the counter is read again only after loading. Loading can report success
    // for data the processor then refuses, and an unchanged counter turns that into a failure.
    const bool restored = loadBankEntry(processor, entry) && processor.shared().presetChangeCounter.load() != writesBefore;
    status->setText(restored ? juce::String() : juce::String(kFailed), juce::dontSendNotification);
}

} // namespace snurk::deepview
