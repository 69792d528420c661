// Keeping the user bank tidy on the bank page: "Rename" and "Delete" beside
// the bank list, "Save" over the chosen entry; deleting and saving over ask
// first. Each through the page's own controls, each in a home of its own:
// names that try to leave the folder, a taken name, a read-only folder and a
// file removed behind the page's back lose nothing and say so. (The keys on
// the confirmation are tested with the plate's keyboard, PanelKeyboardTest.)

#include "BankPageFixture.h"

#include "deep/Confirmation.h"
#include "editor/Palette.h"

#include <algorithm>
#include <vector>


using namespace snurk;
using namespace snurk::test;

namespace {

class BankEntries : public BankPage {
protected:
    deepview::Confirmation& confirmation() { return get<deepview::Confirmation>("confirmation"); }

    // the entry chosen in the bank list, as the user picks it
    void choose(const juce::String& entry)
    {
        auto& list = get<juce::ComboBox>("bankList");
        for (int i = 0; i < list.getNumItems(); ++i)
            if (list.getItemText(i) == entry) {
                list.setSelectedItemIndex(i, juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no entry " << entry << " in the list";
    }
    juce::String chosen() { return get<juce::ComboBox>("bankList").getText(); }

    void rename(const juce::String& typed)
    {
        type(get<juce::TextEditor>("name"), typed);
        click(get<juce::Button>("rename"));
    }

    // presses `button` and answers the confirmation it opens
    void pressAndAnswer(const char* button, bool yes)
    {
        click(get<juce::Button>(button));
        ASSERT_TRUE(confirmation().isAsking()) << button << " did not ask";
        click(yes ? confirmation().actionButton() : confirmation().cancelButton());
        EXPECT_FALSE(confirmation().isAsking());
    }

    juce::MemoryBlock bytesOf(const juce::String& entry)
    {
        juce::MemoryBlock b;
        // (not getChildFile: it takes a name starting with '~' for the home)
        juce::File(bankFolder().getFullPathName() + "/" + entry + ".snurk").loadFileAsData(b);
        return b;
    }

    // every name in the bank folder, hidden ones too, sorted
    std::vector<juce::String> bankFiles()
    {
        std::vector<juce::String> names;
        for (const auto& f : bankFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.push_back(f.getFileName());
        std::sort(names.begin(), names.end());
        return names;
    }

    void setKnob(const char* id, float value)
    {
        auto* p = processor.parameters().getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }
};

TEST_F(BankEntries, RenameTakesTheCleanedNameAndChoosesTheRenamedEntry)
{
    save("Min loop");
    const auto bytes = bytesOf("Min loop");
    ASSERT_EQ(chosen(), "Min loop");

    // what "Save new" makes of a typed name, never a path
    struct Case { juce::String typed, renamed; };
    const Case cases[] = {
        { "  Ny/loop: ", "Nyloop" }, { "../Ute", "..Ute" }, { "~/hemma", "~hemma" },
        { juce::String::fromUTF8("/tmp/Öppen"), juce::String::fromUTF8("tmpÖppen") }, { "..", ".." },
    };
    juce::String current = "Min loop";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        rename(c.typed);
        EXPECT_EQ(statusText(), c.renamed + ".snurk");
        EXPECT_EQ(itemsOf("bankList"), juce::StringArray(c.renamed));
        EXPECT_EQ(chosen(), c.renamed);
        EXPECT_EQ(bytesOf(c.renamed), bytes);
        EXPECT_EQ(bankFiles(), std::vector<juce::String> { c.renamed + ".snurk" });
        current = c.renamed;
    }
    // nothing anywhere else in the home
    EXPECT_EQ(entryFiles().size(), 1);

    // nothing usable typed, or the name it has: nothing happens
    for (const char* nothing : { "", "   ", "/:?" }) {
        rename(nothing);
        EXPECT_EQ(statusText(), current + ".snurk") << "'" << nothing << "'";
        EXPECT_EQ(bankFiles(), std::vector<juce::String> { current + ".snurk" });
    }
    rename(current);
    EXPECT_EQ(bankFiles(), std::vector<juce::String> { current + ".snurk" });
}

TEST_F(BankEntries, RenameRefusesATakenNameAndOverwritesNothing)
{
    save("Bas");
    setKnob("a3", 0.9f);
    save("Trummor");
    ASSERT_TRUE(bankFolder().getChildFile("Mapp.snurk").createDirectory().wasOk());   // a folder's name
    const auto bas = bytesOf("Bas"), trummor = bytesOf("Trummor");
    ASSERT_NE(bas, trummor);

    for (const char* taken : { "Bas", "Mapp" }) {
        choose("Trummor");
        rename(taken);
        EXPECT_EQ(statusText(), juce::String::fromUTF8("”") + taken + juce::String::fromUTF8("” finns redan: välj ett annat namn"));
        EXPECT_EQ(chosen(), "Trummor");
        EXPECT_EQ(bytesOf("Bas"), bas);
        EXPECT_EQ(bytesOf("Trummor"), trummor);
        EXPECT_EQ(bankFiles(), (std::vector<juce::String> { "Bas.snurk", "Mapp.snurk", "Trummor.snurk" }));
    }
    useLanguage(true);
    panel.showPage(deepview::bank);
    choose("Trummor");
    rename("Bas");
    EXPECT_EQ(statusText(), juce::String::fromUTF8("“Bas” is taken: choose another name"));
}

TEST_F(BankEntries, DeleteAsksFirstInThePanelsLookAndChoosesTheNextEntry)
{
    for (const char* name : { "A", "B", "C", "D" })
        save(name);
    choose("B");
    const auto undimmed = render();

    click(get<juce::Button>("delete"));
    auto& asking = confirmation();
    ASSERT_TRUE(asking.isAsking());
    EXPECT_EQ(asking.question(), juce::String::fromUTF8("Ta bort ”B” ur banken?"));
    EXPECT_EQ(asking.actionButton().getButtonText(), "Ta bort");
    EXPECT_EQ(asking.cancelButton().getButtonText(), "Avbryt");
    // in front of the page, in the plate's colours: the page dimmed around a section box
    const auto image = render();
    const auto box = asking.box() + asking.getPosition();
    EXPECT_TRUE(sameColour(juce::Colour(palette::sectionBox), pixel(image, box.getX() + 10, box.getY() + 10)));
    EXPECT_TRUE(sameColour(juce::Colour(palette::brass), pixel(image, box.getX(), box.getCentreY())));
    // what lies behind is dimmed: three quarters of the way to the panel's background
    const auto distance = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) + std::abs(a.getBlue() - b.getBlue());
    };
    const juce::Colour background(palette::background);
    for (const char* behind : { "load", "bankList", "search" }) {
        const auto at = get<juce::Component>(behind).getBounds().getCentre();
        ASSERT_FALSE(box.contains(at)) << behind;
        const int before = distance(pixel(undimmed, at.x, at.y), background);
        EXPECT_GT(before, 12) << behind;
        EXPECT_NEAR(distance(pixel(image, at.x, at.y), background), before / 4, 4) << behind;
    }

    // Escape cancels: nothing is deleted
    EXPECT_TRUE(asking.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(asking.isAsking());
    EXPECT_TRUE(bankFolder().getChildFile("B.snurk").existsAsFile());
    pressAndAnswer("delete", false);   // so does Cancel
    EXPECT_TRUE(bankFolder().getChildFile("B.snurk").existsAsFile());

    // the entry after it is chosen next; after the last, the one before
    pressAndAnswer("delete", true);
    EXPECT_EQ(statusText(), "Borttagen: B");
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray("A", "C", "D"));
    EXPECT_EQ(chosen(), "C");
    choose("D");
    pressAndAnswer("delete", true);
    EXPECT_EQ(chosen(), "C");
    pressAndAnswer("delete", true);
    pressAndAnswer("delete", true);
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray());
    EXPECT_EQ(chosen(), "");
    EXPECT_EQ(bankFiles(), std::vector<juce::String> {});
    // with nothing chosen there is nothing to act on
    for (const char* button : { "saveOver", "rename", "delete" })
        EXPECT_FALSE(get<juce::Button>(button).isEnabled()) << button;
}

TEST_F(BankEntries, SaveAsksFirstAndWritesTheCurrentSettingsOverTheChosenEntry)
{
    save("Min loop");
    save("Annan");
    const auto before = bytesOf("Min loop");
    setKnob("c4", 0.2f);
    setKnob("speed", 0.75f);
    const auto now = state();
    ASSERT_NE(now, before);
    choose("Min loop");

    pressAndAnswer("saveOver", false);
    EXPECT_EQ(bytesOf("Min loop"), before);

    click(get<juce::Button>("saveOver"));
    EXPECT_EQ(confirmation().question(),
              juce::String::fromUTF8("Spara de nuvarande inställningarna över ”Min loop”?"));
    click(confirmation().actionButton());
    EXPECT_EQ(statusText(), "Min loop.snurk");
    EXPECT_EQ(bytesOf("Min loop"), now);
    EXPECT_EQ(chosen(), "Min loop");
    // nothing left beside it, and the other entry as it was
    EXPECT_EQ(bankFiles(), (std::vector<juce::String> { "Annan.snurk", "Min loop.snurk" }));

    // "Save new" still makes a numbered copy
    save("Min loop");
    EXPECT_EQ(statusText(), "Min loop (2).snurk");
}

TEST_F(BankEntries, AnEntryRemovedBehindThePagesBackChangesNothingAndShowsABang)
{
    save("Kvar");
    const auto kept = bytesOf("Kvar");
    // the entry is chosen on the page, then another program removes its file
    const auto goneBehindTheBack = [this] {
        save("Borta");
        ASSERT_EQ(chosen(), "Borta");
        ASSERT_TRUE(bankFolder().getChildFile("Borta.snurk").deleteFile());
    };

    goneBehindTheBack();
    rename("Nytt");
    EXPECT_EQ(statusText(), "!");
    EXPECT_EQ(chosen(), "");   // the list is read again: it is gone
    EXPECT_EQ(itemsOf("bankList"), juce::StringArray("Kvar"));

    for (const char* button : { "saveOver", "delete" }) {
        goneBehindTheBack();
        pressAndAnswer(button, true);
        EXPECT_EQ(statusText(), "!") << button;
        EXPECT_EQ(chosen(), "") << button;
    }
    // nothing made again, nothing lost
    EXPECT_EQ(bankFiles(), std::vector<juce::String> { "Kvar.snurk" });
    EXPECT_EQ(bytesOf("Kvar"), kept);
}

#if JUCE_LINUX
TEST_F(BankEntries, AReadOnlyBankRefusesEveryChangeWithABangAndKeepsItsFiles)
{
    save("Min loop");
    save("Annan");
    const auto mine = bytesOf("Min loop"), other = bytesOf("Annan");
    setKnob("c4", 0.2f);
    choose("Min loop");
    {
        ReadOnlyFolder readOnly(bankFolder().getFullPathName().toStdString(), home.path);
        ASSERT_TRUE(readOnly.holds());
        rename("Nytt namn");
        EXPECT_EQ(statusText(), "!");
        EXPECT_EQ(chosen(), "Min loop");
        for (const char* button : { "saveOver", "delete" }) {
            choose("Min loop");
            pressAndAnswer(button, true);
            EXPECT_EQ(statusText(), "!") << button;
        }
        save("Ny");
        EXPECT_EQ(statusText(), "!");
    }
    EXPECT_EQ(bankFiles(), (std::vector<juce::String> { "Annan.snurk", "Min loop.snurk" }));
    EXPECT_EQ(bytesOf("Min loop"), mine);
    EXPECT_EQ(bytesOf("Annan"), other);
}
#endif

TEST_F(BankEntries, TheEntryButtonsStandBesideTheListAndTabReachesThem)
{
    for (const char* button : { "saveOver", "rename", "delete" })
        EXPECT_FALSE(get<juce::Button>(button).isEnabled()) << button << " with nothing chosen";
    save("Min loop");
    const auto list = get<juce::ComboBox>("bankList").getBounds();
    for (const char* button : { "rename", "delete" }) {
        auto& b = get<juce::Button>(button);
        EXPECT_TRUE(b.isEnabled()) << button;
        EXPECT_EQ(b.getY(), list.getY()) << button;
        EXPECT_GT(b.getX(), list.getRight()) << button;
    }
    EXPECT_TRUE(get<juce::Button>("saveOver").isEnabled());

    // Tab goes from the list to Rename, Delete and Load, and "Save" follows "Save new"
    const auto order = juce::KeyboardFocusTraverser().getAllComponents(&panel);
    const auto at = [&order, this](const char* id) {
        return std::find(order.begin(), order.end(), panel.findChildWithID(id)) - order.begin();
    };
    EXPECT_EQ(at("saveOver"), at("save") + 1);
    EXPECT_EQ(at("rename"), at("bankList") + 1);
    EXPECT_EQ(at("delete"), at("rename") + 1);
    EXPECT_EQ(at("load"), at("delete") + 1);

    // a new page (a language switch rebuilds it) drops an open question
    click(get<juce::Button>("delete"));
    ASSERT_TRUE(confirmation().isAsking());
    useLanguage(true);
    panel.showPage(deepview::bank);
    EXPECT_FALSE(confirmation().isAsking());
    EXPECT_TRUE(bankFolder().getChildFile("Min loop.snurk").existsAsFile());
}

} // namespace
