// The bank page: searching and filtering the factory library, favourites,
// "Save new" and "Load" in the user bank, each test in a home of its own.

#include "DeepFixture.h"

#include "deep/PageLayouts.h"
#include "presets/Bank.h"
#include "processor/ParameterCatalogue.h"

using namespace snurk;
using namespace snurk::test;

namespace {

class BankPage : public DeepPanelTest {
protected:
    BankPage()
    {
        // the bank lies inside this test's home, never in the user's
        EXPECT_TRUE(bankFolder().isAChildOf(homeFolder));
        panel.showPage(deepview::bank);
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

TEST_F(BankPage, SearchNarrowsTheFactoryListAndClearingRestoresIt)
{
    auto& list = get<juce::ComboBox>("factoryList");
    ASSERT_EQ(list.getNumItems(), 1024);
    EXPECT_EQ(list.getSelectedId(), 0);   // no preset applied yet
    for (int i = 0; i < 1024; ++i) {
        EXPECT_EQ(list.getItemId(i), i + 1);
        EXPECT_EQ(list.getItemText(i), processor.getProgramName(i));
    }

    int techno = 0;
    for (int i = 0; i < 1024; ++i)
        techno += processor.getProgramName(i).containsIgnoreCase("techno") ? 1 : 0;
    ASSERT_GT(techno, 0);
    ASSERT_LT(techno, 1024);

    type(get<juce::TextEditor>("search"), "techno");
    EXPECT_EQ(list.getNumItems(), techno);
    for (const auto& item : itemsOf("factoryList"))
        EXPECT_TRUE(item.containsIgnoreCase("techno")) << item;

    type(get<juce::TextEditor>("search"), "");
    EXPECT_EQ(list.getNumItems(), 1024);
}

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

    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    ASSERT_TRUE(bankFolder().getChildFile("favorites.txt").replaceWithText(""));
    click(filter);
    EXPECT_TRUE(filter.getToggleState());
    EXPECT_EQ(list.getNumItems(), 0);

    click(filter);
    list.setSelectedId(6, juce::sendNotificationSync);   // preset 5
    click(filter);
    click(get<juce::Button>("favourite"));   // 5 becomes a favourite: the list shows it, selected
    EXPECT_EQ(itemsOf("factoryList"), juce::StringArray(processor.getProgramName(5)));
    EXPECT_EQ(list.getSelectedId(), 6);

    click(get<juce::Button>("favourite"));   // and no longer
    EXPECT_EQ(list.getNumItems(), 0);
    EXPECT_FALSE(readFavourites().contains("5"));

    click(filter);
    EXPECT_EQ(list.getNumItems(), 1024);
    EXPECT_EQ(list.getSelectedId(), 6);
}

TEST_F(BankPage, SaveNewNeverOverwritesAndReportsWhatItWrote)
{
    save("Min loop");
    EXPECT_EQ(statusText(), "Min loop.snurk");
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray("Min loop"));

    save("Min loop");
    EXPECT_EQ(statusText(), "Min loop (2).snurk");
    auto listed = itemsOf("bankList");
    listed.sort(false);
    EXPECT_EQ(listed, juce::StringArray("Min loop", "Min loop (2)"));
    EXPECT_TRUE(bankFolder().getChildFile("Min loop.snurk").existsAsFile());
    EXPECT_TRUE(bankFolder().getChildFile("Min loop (2).snurk").existsAsFile());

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
    ASSERT_TRUE(bankFolder().replaceWithText("in the way"));
    save("Min loop");
    EXPECT_EQ(statusText(), "!");
    EXPECT_EQ(entryFiles().size(), 0);
}

TEST_F(BankPage, NamesWithPathSeparatorsStayInTheBank)
{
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

TEST_F(BankPage, LoadRestoresAWholeStateOrShowsABangAndChangesNothing)
{
    HostFixture source;
    source.processor().applyFactoryPreset(600);
    source.processor().storeSlot(1, 5);
    source.processor().shared().ccMap[21].store(deepParam(28));
    juce::MemoryBlock good;
    source.processor().getStateInformation(good);

    ASSERT_TRUE(bankFolder().createDirectory().wasOk());
    const auto write = [](const char* name, const void* data, size_t size) {
        ASSERT_TRUE(bankFolder().getChildFile(juce::String(name) + ".snurk").replaceWithData(data, size));
    };
    write("good", good.getData(), good.getSize());
    write("cut short", good.getData(), good.getSize() / 2);
    const char notXml[] = "this is not a saved state";
    write("not xml", notXml, sizeof notXml);
    ASSERT_TRUE(bankFolder().getChildFile("empty.snurk").create().wasOk());
    panel.showPage(deepview::bank);   // the list reads the folder afresh
    ASSERT_EQ(get<juce::ComboBox>("bankList").getNumItems(), 4);

    processor.applyFactoryPreset(3);
    const auto before = state();
    for (const auto* refused : { "cut short", "not xml", "empty", "missing" }) {
        loadEntry(refused);
        EXPECT_EQ(statusText(), "!") << refused;
        EXPECT_EQ(state(), before) << refused;
        EXPECT_EQ(processor.currentPresetIndex, 3) << refused;
    }

    loadEntry("good");
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(state(), good);
    EXPECT_EQ(processor.currentPresetIndex, 600);
    EXPECT_EQ(processor.shared().ccMap[21].load(), deepParam(28));

    click(get<juce::Button>("load"));   // the loaded entry again; nothing chosen would do nothing
    EXPECT_EQ(statusText(), "");
    get<juce::ComboBox>("bankList").setSelectedId(0, juce::dontSendNotification);
    processor.applyFactoryPreset(4);
    click(get<juce::Button>("load"));
    EXPECT_EQ(statusText(), "");
    EXPECT_EQ(processor.currentPresetIndex, 4);
}

} // namespace
