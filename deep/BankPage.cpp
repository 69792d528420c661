#include "deep/BankPage.h"

#include "deep/DeepPanel.h"
#include "deep/DeepTexts.h"
#include "presets/Bank.h"
#include "processor/SnurkProcessor.h"

namespace snurk::deepview {

BankPage::BankPage(DeepPanel& panel, SnurkProcessor& p) : processor(p)
{
    search = &panel.addTextEditor({ 140, 110, 700, 42 });
    search->setComponentID("search");
    search->setTextToShowWhenEmpty(shown(kSearchHint), juce::Colour(0xFF808080));
    search->onTextChange = [this] { refillFactoryList(); };

    favouritesOnly = &panel.place(std::make_unique<juce::ToggleButton>(shown(kFavouritesOnly)), { 854, 114, 272, 34 });
    favouritesOnly->setComponentID("favouritesOnly");
    favouritesOnly->onClick = [this] { refillFactoryList(); };

    factoryList = &panel.addComboBox({ 140, 165, 700, 48 });
    factoryList->setComponentID("factoryList");
    factoryList->onChange = [this] { chooseFactoryEntry(); };

    panel.addButton({ 850, 165, 280, 48 }, shown(kFavourite), [this] { toggleFavourite(); }).setComponentID("favourite");
    panel.addLabel({ 140, 290, 990, 40 }, shown(kBankHeading)).setComponentID("heading");

    name = &panel.addTextEditor({ 140, 350, 700, 42 });
    name->setComponentID("name");

    bankList = &panel.addComboBox({ 140, 405, 700, 42 });
    bankList->setComponentID("bankList");

    status = &panel.addLabel({ 140, 460, 990, 40 }, {});
    status->setComponentID("status");

    panel.addButton({ 850, 350, 280, 42 }, shown(kSaveNew), [this] { saveNew(); }).setComponentID("save");
    panel.addButton({ 850, 405, 280, 42 }, shown(kLoad), [this] { load(); }).setComponentID("load");

    refillFactoryList();
    refillBankList();
}

void BankPage::refillFactoryList()
{
    factoryList->clear(juce::dontSendNotification);
    for (const auto& match : filterFactoryPresets(search->getText(), favouritesOnly->getToggleState()))
        factoryList->addItem(match.text, match.id);
    // nothing is selected when no preset was applied or it is filtered out
    factoryList->setSelectedId(processor.currentPresetIndex + 1, juce::dontSendNotification);
}

void BankPage::refillBankList()
{
    bankList->clear(juce::dontSendNotification);
    for (const auto& entry : listBank())
        bankList->addItem(entry.name, entry.id);
}

void BankPage::chooseFactoryEntry()
{
    const int id = factoryList->getSelectedId();
    if (id > 0)
        processor.applyFactoryPreset(id - 1);
}

void BankPage::toggleFavourite()
{
    snurk::toggleFavourite(processor);
    refillFactoryList();
}

void BankPage::saveNew()
{
    const auto typed = name->getText();
    if (bankEntryName(typed).isEmpty())
        return;   // nothing usable typed: no file, no message
    const auto written = saveNewBankEntry(processor, typed);
    status->setText(written.isNotEmpty() ? written : juce::String(kFailed), juce::dontSendNotification);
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
    status->setText(restored ? juce::String() : juce::String(kFailed), juce::dontSendNotification);
}

} // namespace snurk::deepview
