#pragma once
// The bank page in a deep panel of its own (DeepFixture.h), and what its
// tests do through its controls: type and save a name, choose and load an
// entry, read its lists and status.

#include "DeepFixture.h"

#include "deep/PageLayouts.h"
#include "presets/Bank.h"

namespace snurk::test {

class BankPage : public DeepPanelTest {
protected:
    BankPage()
    {
        // the bank lies inside this test's home, never in the user's
        EXPECT_TRUE(bankFolder().isAChildOf(homeFolder));
        panel.showPage(snurk::deepview::bank);
    }

    juce::StringArray itemsOf(const juce::String& id)
    {
        juce::StringArray items;
        auto& list = get<juce::ComboBox>(id);
        for (int i = 0; i < list.getNumItems(); ++i)
            items.add(list.getItemText(i));
        return items;
    }

    juce::MemoryBlock state()
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        return block;
    }

    void save(const juce::String& name)
    {
        type(get<juce::TextEditor>("name"), name);
        click(get<juce::Button>("save"));
    }

    void loadEntry(const juce::String& text)
    {
        get<juce::ComboBox>("bankList").setText(text, juce::dontSendNotification);
        click(get<juce::Button>("load"));
    }

    juce::String statusText() { return get<juce::Label>("status").getText(); }

    // every bank file anywhere in the home folder
    juce::Array<juce::File> entryFiles() { return homeFolder.findChildFiles(juce::File::findFiles, true, "*.snurk"); }

    const juce::File homeFolder { juce::String(home.path) };
};

} // namespace snurk::test
