#pragma once
// The deep view's bank page: the factory library with a search field and a
// favourites filter above, the user bank below: "Save new" and "Save" (over
// the chosen entry), "Rename" and "Delete" beside the bank list, "Load".
// Saving over and deleting ask first.
// Built into the deep panel's current page; lives exactly as long as that
// page. The lists are refilled from the library, the favourites file and
// the bank folder every time; what the user typed and chose is kept by the
// deep panel, so that a rebuilt page (another language, BANK pressed again)
// shows it again.

#include "deep/Confirmation.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DeepPanel;
class SnurkProcessor;

namespace snurk::deepview {

// What the user typed and chose on the bank page.
struct BankPageInput {
    juce::String search;
    bool favouritesOnly = false;
    juce::String name;    // the name field
    juce::String entry;   // the bank entry chosen in the list
};

class BankPage {
public:
    BankPage(DeepPanel& panel, SnurkProcessor& processor, BankPageInput& input);

    void refillFactoryList();
    void refillBankList();
    // The deep panel's tick: when the current preset changed (from anywhere),
    // the factory list selects it and the favourite button shows whether it
    // is a favourite. Reads the favourites file only then.
    void followPreset();

private:
    void showPreset();
    void chooseFactoryEntry();
    void toggleFavourite();
    void saveNew();
    void askToSaveOver();
    void rename();
    void askToDelete();
    void load();
    // the entry buttons act on the chosen entry: off while there is none
    void followEntry();
    // the bank list refilled, `entry` chosen in it (none when empty)
    void chooseEntry(const juce::String& entry);

    SnurkProcessor& processor;
    BankPageInput& input;
    juce::TextEditor* search = nullptr;
    juce::ToggleButton* favouritesOnly = nullptr;
    juce::ComboBox* factoryList = nullptr;
    juce::TextButton* favourite = nullptr;
    juce::TextEditor* name = nullptr;
    juce::ComboBox* bankList = nullptr;
    juce::Label* status = nullptr;
    juce::TextButton* saveOver = nullptr;
    juce::TextButton* renameButton = nullptr;
    juce::TextButton* deleteButton = nullptr;
    Confirmation* confirmation = nullptr;
    int shownPreset = -1;   // the current preset the page last showed
};

} // namespace snurk::deepview
