#pragma once
// The deep view's bank page: the factory library with a search field and a
// favourites filter above, the user bank's "Save new" and "Load" below.
// Built into the deep panel's current page; lives exactly as long as that
// page. The lists are refilled from the library, the favourites file and
// the bank folder every time; the page keeps nothing of its own.

#include <juce_gui_basics/juce_gui_basics.h>

class DeepPanel;
class SnurkProcessor;

namespace snurk::deepview {

class BankPage {
public:
    BankPage(DeepPanel& panel, SnurkProcessor& processor);

    void refillFactoryList();
    void refillBankList();

private:
    void chooseFactoryEntry();
    void toggleFavourite();
    void saveNew();
    void load();

    SnurkProcessor& processor;
    juce::TextEditor* search = nullptr;
    juce::ToggleButton* favouritesOnly = nullptr;
    juce::ComboBox* factoryList = nullptr;
    juce::TextEditor* name = nullptr;
    juce::ComboBox* bankList = nullptr;
    juce::Label* status = nullptr;
};

} // namespace snurk::deepview
