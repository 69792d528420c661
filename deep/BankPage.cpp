/*
 * Builds a page with two lists, the factory presets and the user's saved entries, and keeps both
 * in step with the processor. Typed text and choices are copied into the BankPageInput passed in,
 * so a page built later on the same object starts with them. Choosing a factory preset goes to the
 * processor first, and showPreset then reads its index back into the controls. Updates made by the
 * code are silent, so they don't run the handlers meant for the user's actions.
 */
#include "deep/BankPage.h"

#include "deep/DeepPanel.h"
#include "deep/DeepTexts.h"
#include "editor/PresetMenu.h"
#include "presets/Bank.h"
#include "processor/SnurkProcessor.h"

#include <cstring>

namespace snurk::deepview {

// The handlers capture this page and the controls are held as plain pointers, so the page and the
// panel's controls must stay alive together while either is in use.
BankPage::BankPage(DeepPanel& panel, SnurkProcessor& p, BankPageInput& kept) : processor(p), input(kept)
{
    search = &panel.addTextEditor({ 140, 110, 700, 42 });
    search->setComponentID("search");
    search->setTextToShowWhenEmpty(shown(kSearchHint), juce::Colour(0xFF808080));
    // Set without a change message and before the handler exists, so restoring the text does not
    // refill a list that has not been created yet.
    search->setText(input.search, false);
    search->onTextChange = [this] {
        input.search = search->getText();
        refillFactoryList();
    };

    favouritesOnly = &panel.place(std::make_unique<juce::ToggleButton>(shown(kFavouritesOnly)), { 854, 114, 272, 34 });
    favouritesOnly->setComponentID("favouritesOnly");
    favouritesOnly->setToggleState(input.favouritesOnly, juce::dontSendNotification);
    favouritesOnly->onClick = [this] {
        input.favouritesOnly = favouritesOnly->getToggleState();
        refillFactoryList();
    };

    factoryList = &panel.addComboBox({ 140, 165, 700, 48 });
    factoryList->setComponentID("factoryList");
    factoryList->onChange = [this] { chooseFactoryEntry(); };

    favourite = &panel.addButton({ 850, 165, 280, 48 }, shown(kFavourite), [this] { toggleFavourite(); });
    favourite->setComponentID("favourite");
    panel.addLabel({ 140, 290, 990, 40 }, shown(kBankHeading)).setComponentID("heading");

    name = &panel.addTextEditor({ 140, 350, 700, 42 });
    name->setComponentID("name");
    name->setText(input.name, false);
    name->onTextChange = [this] { input.name = name->getText(); };

    bankList = &panel.addComboBox({ 140, 405, 700, 42 });
    bankList->setComponentID("bankList");
    bankList->onChange = [this] { input.entry = bankList->getText(); };

    status = &panel.addLabel({ 140, 460, 990, 40 }, {});
    status->setComponentID("status");

    panel.addButton({ 850, 350, 280, 42 }, shown(kSaveNew), [this] { saveNew(); }).setComponentID("save");
    panel.addButton({ 850, 405, 280, 42 }, shown(kLoad), [this] { load(); }).setComponentID("load");

    // Comes last because the refill reads the search field and the toggle, and showPreset needs
    // the filled list and the favourite button.
    refillFactoryList();
    refillBankList();
    showPreset();
}

void BankPage::refillFactoryList()
{
    factoryList->clear(juce::dontSendNotification);
    // List ids are one above the preset index, since a combo box keeps 0 for no selection: id 701
    // is preset 700.
    std::vector<int> indices;
    for (const auto& match : filterFactoryPresets(search->getText(), favouritesOnly->getToggleState()))
        indices.push_back(match.id - 1);
    addPresetMenus(*factoryList->getRootMenu(), indices);
    // nothing is selected when no preset was applied or it is filtered out
    factoryList->setSelectedId(processor.currentPresetIndex + 1, juce::dontSendNotification);
}

void BankPage::refillBankList()
{
    // Silent, because the handler would replace input.entry with whatever the list shows. A
    // remembered entry that is no longer listed stays in input.entry with nothing selected.
    bankList->clear(juce::dontSendNotification);
    for (const auto& entry : listBankByName()) {
        bankList->addItem(entry.name, entry.id);
        if (entry.name == input.entry)
            bankList->setSelectedId(entry.id, juce::dontSendNotification);
    }
}

// Picks up a preset applied outside this page by comparing the processor's index with the one last
// shown. When they are equal, no control is touched.
void BankPage::followPreset()
{
    if (processor.currentPresetIndex.load() != shownPreset)
        showPreset();
}

void BankPage::showPreset()
{
    shownPreset = processor.currentPresetIndex.load();
    if (factoryList->getSelectedId() != shownPreset + 1)
        factoryList->setSelectedId(shownPreset + 1, juce::dontSendNotification);
    favourite->setEnabled(shownPreset >= 0);   // nothing to mark before a preset was applied
    // Favourites are looked up by the zero-based index as text, so preset 700 is "700", not its
    // list id 701.
    favourite->setToggleState(shownPreset >= 0 && readFavourites().contains(juce::String(shownPreset)),
                              juce::dontSendNotification);
}

void BankPage::chooseFactoryEntry()
{
    // An id of 0 means nothing is selected and applies nothing; showPreset then puts the list back
    // on the processor's preset.
    const int id = factoryList->getSelectedId();
    if (id > 0)
        processor.applyFactoryPreset(id - 1);
    showPreset();
}

void BankPage::toggleFavourite()
{
    // The namespace is required: inside the class the plain name finds this method and hides the
    // free function.
    snurk::toggleFavourite(processor);
    // With the favourites filter on, a preset that was just unmarked has to leave the list.
    refillFactoryList();
    showPreset();
}

void BankPage::saveNew()
{
    const auto typed = name->getText();
    if (bankEntryName(typed).isEmpty())
        return;   // nothing usable typed: no file, no message
    const auto written = saveNewBankEntry(processor, typed);
    // The result is the written file's name with its extension, or empty on failure.
    status->setText(written.isNotEmpty() ? written : juce::String(kFailed), juce::dontSendNotification);
    // the new entry is the chosen one, ready to be loaded
    if (written.isNotEmpty())
        input.entry = written.dropLastCharacters(int(std::strlen(kBankEntryExtension)));
    // Runs after input.entry is set, because the refill selects the entry with that name. After a
    // failure the earlier choice is kept.
    refillBankList();
}

void BankPage::load()
{
    const auto entry = bankList->getText();
    if (entry.isEmpty())
        return;   // no entry chosen
    // A restore that takes the data brackets its writes with the bulk-write
    // counter; data it refuses (not a state, cut short) leaves it as it was.
    const auto writesBefore = processor.shared().presetChangeCounter.load();
    const bool restored = loadBankEntry(processor, entry) && processor.shared().presetChangeCounter.load() != writesBefore;
    // Success empties the label, which also clears a failure message from an earlier attempt.
    status->setText(restored ? juce::String() : juce::String(kFailed), juce::dontSendNotification);
}

} // namespace snurk::deepview
