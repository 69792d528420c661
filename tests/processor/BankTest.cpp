// The user bank, the favourites, the factory filter, the shared settings file
// and the platform layer under them. Every test that can write runs with HOME
// (and XDG_CONFIG_HOME) pointing at a fresh folder of its own, so the real
// user's bank and settings are never touched.

#include "host/HostFixture.h"
#include "host/TempHome.h"

#include "presets/Bank.h"
#include "presets/FactoryPresets.h"
#include "presets/MemorySlots.h"
#include "presets/Platform.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#if JUCE_LINUX
#include <locale.h>
#endif

using namespace snurk;

namespace {

// Every test here starts in its own empty home, which is also the working
// folder (a path that escaped would land there, not in the source tree); the
// body does not run unless the application data really lies inside it.
class Bank : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(homeFolder.isDirectory());
        ASSERT_TRUE(homeFolder.setAsCurrentWorkingDirectory());
        ASSERT_TRUE(appDataFolder().isAChildOf(homeFolder)) << appDataFolder().getFullPathName();
        ASSERT_TRUE(bankFolder().isAChildOf(homeFolder));
        ASSERT_TRUE(openSharedSettings()->getFile().isAChildOf(homeFolder));
        for (const auto& entry : juce::RangedDirectoryIterator(homeFolder, false, "*", juce::File::findFilesAndDirectories))
            homeAtStart.push_back(entry.getFile().getFileName());
    }

    // What the home holds once the instrument wrote into its application
    // data, and `others`: what it held at the start (on Windows the
    // profile's own folders), the top of the application-data folder
    // (Linux: ".config") and nothing else.
    std::vector<juce::String> homeHolding(std::initializer_list<const char*> others = {}) const
    {
        auto names = homeAtStart;
        auto top = appDataFolder();
        while (top.getParentDirectory() != homeFolder && top.getParentDirectory() != top)
            top = top.getParentDirectory();
        names.push_back(top.getFileName());
        for (const char* other : others)
            names.push_back(other);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

    // TearDown runs before the members are destroyed, so the process has left the temporary home
    // by the time `home` goes away.
    void TearDown() override { previousWorkingFolder.setAsCurrentWorkingDirectory(); }

    const juce::File previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    snurk::test::TempHome home;
    const juce::File homeFolder { juce::String(home.path) };
    std::vector<juce::String> homeAtStart;
};
using BankFavourites = Bank;
using BankFilter = Bank;
using Settings = Bank;
using Platform = Bank;

// `v` is in the parameter's own units; convertTo0to1 maps it to the 0 to 1 range that
// setValueNotifyingHost expects. The id must name an existing parameter, because the pointer is
// used unchecked.
void setValue(SnurkProcessor& p, const char* id, float v)
{
    auto* param = p.parameters().getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(v));
}

// Reads the value back in the parameter's own units, the counterpart of setValue, so 0.31f written
// comes back as about 0.31f whatever the range is.
float value(SnurkProcessor& p, const char* id) { return p.parameters().getRawParameterValue(id)->load(); }

juce::MemoryBlock stateOf(SnurkProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation(b);
    return b;
}

// These are normalised values in the processor's parameter order, which lets two processors be
// compared by one vector equality.
std::vector<float> allValues(SnurkProcessor& p)
{
    std::vector<float> out;
    for (auto* param : p.getParameters())
        out.push_back(param->getValue());
    return out;
}

// Mixes fractions and whole numbers so that a slot that is shifted or rounded does not compare
// equal. Index 0 gives 0.0731 and index 13 wraps from 1.0234 to 0.0234, while index 6 gives 7 and
// index 7 gives 1.
SlotValues patternedSlot()
{
    SlotValues v {};
    for (int i = 0; i < kSlotValues; ++i)
        v[size_t(i)] = i % 10 >= 6 ? float(i % 7 + 1) : std::fmod(0.0731f * float(i + 1), 1.0f);
    return v;
}

// A processor that differs from a fresh one in parameters, a memory slot, the
// controller map and the current preset.
void makeDistinct(SnurkProcessor& p)
{
    setValue(p, "c4", 0.31f);
    setValue(p, "sn2_134", 5.0f);
    // Slot 2 gets a length of 7, which the loading test reads back through `lengthB`.
    p.shared().memorySlots[2].write(patternedSlot(), 7);
    p.shared().ccMap[5].store(42);
    // Covers the last controller number together with the stored value 0, which must survive as a
    // real entry.
    p.shared().ccMap[127].store(0);
    // Sets just the index. No factory preset is applied, so the parameter values written above
    // stay in place.
    p.currentPresetIndex = 17;
}

// Texts with Swedish letters, from UTF-8 source text.
juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// The result of loadFileAsData is not looked at: a missing file gives an empty block, just like an
// empty file. Tests for which the difference matters check existence separately.
juce::MemoryBlock bytesOf(const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData(b);
    return b;
}

// Counts up to the first zero byte and leaves the terminator out, so data with embedded zeros has
// to be built as a MemoryBlock with an explicit size.
juce::MemoryBlock bytesOf(const char* text) { return juce::MemoryBlock(text, std::strlen(text)); }

// Replaces a file completely and creates its parent folders first. The ASSERTs leave just this
// helper, not the calling test, but they still mark the test as failed.
void writeFile(const juce::File& f, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE(f.getParentDirectory().createDirectory().wasOk());
    // A FileOutputStream on an existing file starts at its end, so without the delete the new
    // bytes would be appended to the old ones. Deleting a file that does not exist counts as
    // success.
    ASSERT_TRUE(f.deleteFile());
    juce::FileOutputStream out(f);
    ASSERT_TRUE(out.openedOk());
    // An empty block has no data to hand to write(); opening the stream has already created the
    // empty file.
    if (bytes.getSize() > 0)
        ASSERT_TRUE(out.write(bytes.getData(), bytes.getSize()));
}

// The names of the files in `folder`, sorted.
std::vector<juce::String> fileNamesIn(const juce::File& folder)
{
    std::vector<juce::String> names;
    // Hidden entries are included, which is why `.config` shows up when the home folder is listed.
    // The search does not descend into subfolders.
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        names.push_back(f.getFileName());
    std::sort(names.begin(), names.end());
    return names;
}

// Sorted because the order of a bank listing is not part of what the callers check.
std::vector<juce::String> sortedNames(const std::vector<BankEntry>& entries)
{
    std::vector<juce::String> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order of the matches, unlike the sorted helpers above, so a comparison also checks
// program order.
std::vector<int> idsOf(const std::vector<FactoryMatch>& matches)
{
    std::vector<int> ids;
    for (const auto& m : matches)
        ids.push_back(m.id);
    return ids;
}

juce::File favouritesOnDisk() { return bankFolder().getChildFile("favorites.txt"); }

// name -> value of every VALUE element of a settings file
std::map<juce::String, juce::String> settingsOnDisk(const juce::File& f)
{
    // Parses the XML directly instead of going through the settings functions, so the tests see
    // what is really on disk. A missing or unparsable file gives an empty map, and a later at()
    // then throws and fails the test.
    std::map<juce::String, juce::String> values;
    if (const auto xml = juce::XmlDocument::parse(f))
        for (auto* e : xml->getChildWithTagNameIterator("VALUE"))
            values[e->getStringAttribute("name")] = e->getStringAttribute("val");
    return values;
}

} // namespace

// ---------------------------------------------------------------------------
// Bank entries

TEST_F(Bank, FolderLiesInTheApplicationDataAndAppearsWithTheFirstEntry)
{
    EXPECT_EQ(bankFolder(), appDataFolder().getChildFile("Volthamn").getChildFile("SNURK").getChildFile("Bank"));
#if JUCE_LINUX
    EXPECT_EQ(bankFolder(), homeFolder.getChildFile(".config/Volthamn/SNURK/Bank"));
#endif
    // Asking for the path must not create the folder, and listing a folder that is not there gives
    // an empty list rather than an error.
    EXPECT_FALSE(bankFolder().exists());
    EXPECT_TRUE(listBank().empty());

    SnurkProcessor p;
    EXPECT_EQ(saveNewBankEntry(p, utf8("Första")), utf8("Första.snurk"));
    EXPECT_TRUE(bankFolder().isDirectory());
    ASSERT_EQ(listBank().size(), 1u);
    EXPECT_EQ(listBank()[0].name, utf8("Första"));
    EXPECT_EQ(listBank()[0].id, 1);
}

TEST_F(Bank, SavingATakenNameNumbersTheCopy)
{
    SnurkProcessor p;
    struct Case { const char* typed; const char* written; };
    // The cases build on each other and their order matters: the fourth types a name the second
    // one created, and since (3) is taken by then as well, it ends at (4).
    const Case cases[] = {
        { "Min loop", "Min loop.snurk" },
        { "Min loop", "Min loop (2).snurk" },
        { "Min loop", "Min loop (3).snurk" },
        { "Min loop (2)", "Min loop (4).snurk" },   // a taken bracketed number counts on
        { "Min loop (9)", "Min loop (9).snurk" },   // a free one is used as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveNewBankEntry(p, c.typed), c.written) << c.typed;

    const auto entries = listBank();
    EXPECT_EQ(sortedNames(entries), (std::vector<juce::String> { "Min loop", "Min loop (2)", "Min loop (3)",
                                                                 "Min loop (4)", "Min loop (9)" }));
    // Compares the ids as a set: five entries must have the five distinct positions 1 to 5,
    // whichever entry gets which.
    std::set<int> ids;
    for (const auto& e : entries)
        ids.insert(e.id);
    EXPECT_EQ(ids, (std::set<int> { 1, 2, 3, 4, 5 }));
}

TEST_F(Bank, TypedNamesBecomeLegalFileNamesInsideTheBank)
{
    struct Case { juce::String typed, written; };
    const Case cases[] = {
        { "a/b:c", "abc.snurk" },
        { "  Bas och trummor  ", "Bas och trummor.snurk" },
        { "x\"#@,;:<>*^|?\\/y", "xy.snurk" },
        { "/ Slinga /", "Slinga.snurk" },
        { utf8("Öppen läge"), utf8("Öppen läge.snurk") },
        { "~hemma", "~hemma.snurk" },          // not the home of a user "hemma"
        { "~", "~.snurk" },
        { "..", "...snurk" },                  // not the parent folder
        { "../../Ute", "....Ute.snurk" },
        { juce::String::repeatedString("k", 200), juce::String::repeatedString("k", 128) + ".snurk" },
    };
    SnurkProcessor p;
    makeDistinct(p);
    const auto state = stateOf(p);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(!bankFolder().exists() || bankFolder().deleteRecursively());
        EXPECT_EQ(saveNewBankEntry(p, c.typed), c.written);
        // exactly one file, in the bank, holding the state; nothing beside it
        ASSERT_EQ(fileNamesIn(bankFolder()), std::vector<juce::String> { c.written });
        EXPECT_EQ(bytesOf(bankFolder().findChildFiles(juce::File::findFiles, false)[0]), state);
        // nothing beside the bank, not even in the working folder (the home)
        EXPECT_EQ(fileNamesIn(homeFolder), homeHolding());
        EXPECT_EQ(fileNamesIn(bankFolder().getParentDirectory()), std::vector<juce::String> { "Bank" });
    }
}

TEST_F(Bank, NamesWithNothingLegalWriteNothing)
{
    SnurkProcessor p;
    for (const char* typed : { "", "   ", "\t \n", "/:*?", " / \\ | " }) {
        EXPECT_EQ(saveNewBankEntry(p, typed), "") << "[" << typed << "]";
        EXPECT_FALSE(bankFolder().exists()) << "[" << typed << "]";
    }
    EXPECT_TRUE(listBank().empty());
#if JUCE_WINDOWS
    // names Windows keeps for its devices: the save fails, nothing is written
    for (const char* device : { "CON", "nul", "Com3", "LPT1 " }) {
        EXPECT_EQ(saveNewBankEntry(p, device), "") << device;
        EXPECT_EQ(fileNamesIn(bankFolder()), std::vector<juce::String> {}) << device;
    }
#endif
}

TEST_F(Bank, AnEntryHoldsExactlyThePluginState)
{
    SnurkProcessor p;
    makeDistinct(p);
    const auto name = saveNewBankEntry(p, "Hela");
    ASSERT_EQ(name, "Hela.snurk");
    const auto bytes = bytesOf(bankFolder().getChildFile(name));
    // The entry is byte for byte what getStateInformation returns, so saving adds no header of its
    // own, and asking for the state again gives the same bytes.
    EXPECT_EQ(bytes, stateOf(p));
    const auto xml = juce::AudioProcessor::getXmlFromBinary(bytes.getData(), int(bytes.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "SNURK");
    EXPECT_EQ(xml->getStringAttribute("presetIndex"), "17");
}

// Rename, delete and save over act on the bank's own files and nothing
// else: a name that points elsewhere is refused, and a file outside stays.
TEST_F(Bank, EntryChangesReachNothingOutsideTheBank)
{
    SnurkProcessor donor;
    makeDistinct(donor);
    const auto foreign = stateOf(donor);
    const auto outside = bankFolder().getParentDirectory().getChildFile("Ute.snurk");
    writeFile(outside, foreign);
    SnurkProcessor p;
    ASSERT_EQ(saveNewBankEntry(p, "Inne"), "Inne.snurk");

    for (const char* name : { "../Ute", "..\\Ute", "~/Ute", "/Ute", "", ".." }) {
        EXPECT_EQ(renameBankEntry(name, "Fri").outcome, BankChange::failed) << name;
        EXPECT_FALSE(deleteBankEntry(name)) << name;
        EXPECT_EQ(saveOverBankEntry(p, name), "") << name;
    }
    // and a new name that would leave the folder is cleaned into it
    const auto moved = renameBankEntry("Inne", "../Ute");
    EXPECT_EQ(moved.outcome, BankChange::done);
    EXPECT_EQ(moved.fileName, "..Ute.snurk");
    EXPECT_EQ(bytesOf(outside), foreign);
    EXPECT_FALSE(bankFolder().getChildFile("Fri.snurk").exists());
#if JUCE_LINUX
    // a link in the bank is not an entry of its own: it is neither renamed
    // nor written through; deleting it removes the link alone
    const auto link = bankFolder().getChildFile("Lank.snurk");
    ASSERT_TRUE(outside.createSymbolicLink(link, false));
    EXPECT_EQ(renameBankEntry("Lank", "Annan").outcome, BankChange::failed);
    EXPECT_EQ(saveOverBankEntry(p, "Lank"), "");
    EXPECT_TRUE(deleteBankEntry("Lank"));
    EXPECT_FALSE(link.isSymbolicLink());
    EXPECT_EQ(bytesOf(outside), foreign);
#endif
#if JUCE_WINDOWS
    // device names are no entries' names; a name that differs in case only
    // is the entry's own, and renaming changes its case
    for (const char* device : { "CON", "nul", "COM1" })
        EXPECT_EQ(renameBankEntry("..Ute", device).outcome, BankChange::failed) << device;
    const auto recased = renameBankEntry("..Ute", "..UTE");
    EXPECT_EQ(recased.outcome, BankChange::done);
    EXPECT_EQ(listBank().at(0).name, "..UTE");
#endif
}

// Saving over an entry replaces its bytes at once or not at all: nothing
// is left beside it, and a write that fails leaves the old file.
TEST_F(Bank, SaveOverIsAllOrNothing)
{
    SnurkProcessor p;
    ASSERT_EQ(saveNewBankEntry(p, "Min loop"), "Min loop.snurk");
    const auto file = bankFolder().getChildFile("Min loop.snurk");
    const auto before = bytesOf(file);
    makeDistinct(p);
    EXPECT_EQ(saveOverBankEntry(p, "Min loop"), "Min loop.snurk");
    EXPECT_EQ(bytesOf(file), stateOf(p));
    EXPECT_NE(bytesOf(file), before);
    EXPECT_EQ(fileNamesIn(bankFolder()), std::vector<juce::String> { "Min loop.snurk" });
    // an entry that is a folder is not written over
    ASSERT_TRUE(bankFolder().getChildFile("Mapp.snurk").createDirectory().wasOk());
    EXPECT_EQ(saveOverBankEntry(p, "Mapp"), "");
    EXPECT_TRUE(bankFolder().getChildFile("Mapp.snurk").isDirectory());
#if JUCE_LINUX
    const auto written = bytesOf(file);
    p.applyFactoryPreset(9);
    {
        snurk::test::ReadOnlyFolder readOnly(bankFolder().getFullPathName().toStdString(), home.path);
        ASSERT_TRUE(readOnly.holds());
        EXPECT_EQ(saveOverBankEntry(p, "Min loop"), "");
        EXPECT_EQ(renameBankEntry("Min loop", "Annan").outcome, BankChange::failed);
        EXPECT_FALSE(deleteBankEntry("Min loop"));
    }
    EXPECT_EQ(bytesOf(file), written);
    EXPECT_EQ(fileNamesIn(bankFolder()), (std::vector<juce::String> { "Mapp.snurk", "Min loop.snurk" }));
#endif
}

TEST_F(Bank, ExistingFilesAreNeverOverwritten)
{
    const auto folder = bankFolder();
    writeFile(folder.getChildFile("Min loop.snurk"), bytesOf("keep"));
    // A folder that carries an entry's name blocks that name just as a file does.
    ASSERT_TRUE(folder.getChildFile("Min loop (2).snurk").createDirectory().wasOk());
#if JUCE_LINUX
    // a link that points nowhere counts as taken: writing through it would
    // create a file outside the bank
    const auto target = homeFolder.getChildFile("target.snurk");
    // `target` is never created, so the link in the bank dangles. An ordinary existence check
    // follows links and would report this name as free.
    ASSERT_TRUE(target.createSymbolicLink(folder.getChildFile("Min loop (3).snurk"), false));
#endif
    SnurkProcessor p;
    const auto name = saveNewBankEntry(p, "Min loop");
#if JUCE_LINUX
    EXPECT_EQ(name, "Min loop (4).snurk");
    EXPECT_FALSE(target.exists());
#else
    // Without the link, (3) is still free here, so the numbering stops one earlier.
    EXPECT_EQ(name, "Min loop (3).snurk");
#endif
    EXPECT_EQ(bytesOf(folder.getChildFile("Min loop.snurk")), bytesOf("keep"));
    EXPECT_TRUE(folder.getChildFile("Min loop (2).snurk").isDirectory());
    EXPECT_EQ(bytesOf(folder.getChildFile(name)), stateOf(p));
}

TEST_F(Bank, ListingSkipsNamelessEntriesAndOtherFiles)
{
    const auto folder = bankFolder();
    // The first name has an empty stem and the last one merely contains the extension without
    // ending in it; neither may be listed.
    for (const char* name : { ".snurk", "Ett.snurk", "Två.snurk", "notes.txt", "favorites.txt", "Ett.snurk.bak" })
        writeFile(folder.getChildFile(utf8(name)), bytesOf("x"));
    ASSERT_TRUE(folder.getChildFile("Mapp.snurk").createDirectory().wasOk());

    const auto entries = listBank();
    EXPECT_EQ(sortedNames(entries), (std::vector<juce::String> { "Ett", utf8("Två") }));
    // positions in a listing of three "*.snurk" files, one of them skipped
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_GE(entries[0].id, 1);
    // Ids rise through the list but may leave a gap: if the nameless file came first in the folder
    // the two ids are 2 and 3, if it came between them 1 and 3.
    EXPECT_LT(entries[0].id, entries[1].id);
    EXPECT_LE(entries[1].id, 3);
}

TEST_F(Bank, LoadingRestoresParametersSlotsAndControllerMap)
{
    SnurkProcessor source;
    makeDistinct(source);
    ASSERT_EQ(saveNewBankEntry(source, "Full"), "Full.snurk");

    SnurkProcessor target;
    // The target gets its own parameter value, memory slot and controller entry first, so the test
    // shows that loading replaces earlier content and does not merely add to it.
    setValue(target, "a1", 0.9f);
    target.shared().memorySlots[0].write(patternedSlot(), 3);
    target.shared().ccMap[9].store(100);
    const auto entries = listBank();
    ASSERT_EQ(entries.size(), 1u);
    // Entries are loaded by the name the listing gives, without the extension, whereas
    // saveNewBankEntry returns the file name with it.
    ASSERT_TRUE(loadBankEntry(target, entries[0].name));

    // Parameters must match exactly, while the slot values further down are allowed to differ by
    // 1e-6.
    EXPECT_EQ(allValues(target), allValues(source));
    EXPECT_FLOAT_EQ(value(target, "c4"), 0.31f);
    EXPECT_EQ(target.currentPresetIndex, 17);
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(target.shared().ccMap[size_t(c)].load(), source.shared().ccMap[size_t(c)].load()) << c;
    SlotValues original {}, loaded {};
    int lengthA = 0, lengthB = 0;
    // read() returns whether the slot holds anything and fills in both the values and the length.
    ASSERT_TRUE(source.shared().memorySlots[2].read(original, lengthA));
    ASSERT_TRUE(target.shared().memorySlots[2].read(loaded, lengthB));
    EXPECT_EQ(lengthB, 7);
    for (int i = 0; i < kSlotValues; ++i)
        EXPECT_NEAR(loaded[size_t(i)], original[size_t(i)], 1e-6) << i;
    EXPECT_FALSE(target.shared().memorySlots[0].read(loaded, lengthB));   // the slot the entry has empty
}

TEST_F(Bank, MissingEntriesLoadNothing)
{
    SnurkProcessor p;
    makeDistinct(p);
    const auto before = stateOf(p);
    EXPECT_FALSE(loadBankEntry(p, "Finns inte"));   // no bank folder at all
    ASSERT_EQ(saveNewBankEntry(p, "Finns"), "Finns.snurk");
    // Loading takes the name literally: an added extension is not stripped and a trailing blank is
    // not trimmed, although saving does trim what was typed.
    for (const char* name : { "Finns inte", "Finns.snurk", "Finns ", "" })
        EXPECT_FALSE(loadBankEntry(p, name)) << name;
    EXPECT_EQ(stateOf(p), before);
}

TEST_F(Bank, DamagedEntriesGoToTheRestoreAndChangeNothing)
{
    SnurkProcessor donor;
    makeDistinct(donor);
    const auto valid = stateOf(donor);
    juce::MemoryBlock otherRoot;
    // Correctly packed binary XML whose root element has the wrong name, so it is the restore that
    // has to turn it down, not the unpacking.
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("VRAK"), otherRoot);
    // bytesOf would stop at the first zero byte, so this case keeps its full size through sizeof.
    const unsigned char zeroLength[] = { 'V', 'C', '2', '!', 0, 0, 0, 0, '<', 'S', 'N', 'U', 'R', 'K', '/', '>', 0 };

    struct Case { const char* what; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "empty file", {} },
        { "plain text", bytesOf("not a state at all") },
        { "zero length", juce::MemoryBlock(zeroLength, sizeof(zeroLength)) },
        { "other root element", otherRoot },
        { "cut short", juce::MemoryBlock(valid.getData(), 60) },
    };

    // This processor differs from a fresh one, so a restore that fell back to defaults would show
    // up as a changed state.
    SnurkProcessor p;
    setValue(p, "a3", 0.77f);
    p.shared().memorySlots[4].write(patternedSlot(), 5);
    p.shared().ccMap[1].store(3);
    const auto before = stateOf(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(bankFolder().getChildFile("Skadad.snurk"), c.bytes);
        // True means that the file was found and handed to the restore, not that the state was
        // accepted. A missing entry returns false instead.
        EXPECT_TRUE(loadBankEntry(p, "Skadad"));
        EXPECT_EQ(stateOf(p), before);
    }
}

TEST_F(Bank, EntriesOfFourMillionBytesOrMoreAreNotLoaded)
{
    SnurkProcessor donor;
    makeDistinct(donor);
    const auto state = stateOf(donor);

    struct Case { size_t size; bool loads; };
    // The limit is exclusive: 3999999 bytes still load, 4000000 do not.
    for (const Case c : { Case { 3999999, true }, Case { 4000000, false }, Case { 4000001, false } }) {
        SCOPED_TRACE(c.size);
        // a valid state padded with zeros, which the restore would accept
        juce::MemoryBlock bytes(state);
        // The second argument zeroes the added bytes, so the padding is the same on each run.
        bytes.setSize(c.size, true);
        writeFile(bankFolder().getChildFile("Stor.snurk"), bytes);

        // A fresh processor for each size keeps a successful load from hiding a later refusal.
        SnurkProcessor p;
        EXPECT_EQ(loadBankEntry(p, "Stor"), c.loads);
        // Comparing two truth values checks both directions: the donor's 0.31 must arrive when the
        // entry loads and must be absent when it is refused.
        EXPECT_EQ(value(p, "c4") == 0.31f, c.loads);
        EXPECT_EQ(p.currentPresetIndex, c.loads ? 17 : -1);
    }
}

TEST_F(Bank, NamesNeverReachFilesOutsideTheBank)
{
    SnurkProcessor donor;
    makeDistinct(donor);
    const auto foreign = stateOf(donor);
    const auto bank = bankFolder();
    const auto snurk = bank.getParentDirectory();

    // states a careless join of folder and name would find
    writeFile(snurk.getChildFile("Ute.snurk"), foreign);                        // "../Ute"
    writeFile(snurk.getParentDirectory().getChildFile("SNURK.snurk"), foreign); // "..", extension added after
    writeFile(homeFolder.getChildFile("Ute.snurk"), foreign);                  // "~/Ute", "../../../../Ute"
    writeFile(bank.getChildFile("Mapp").getChildFile("Inre.snurk"), foreign);   // "Mapp/Inre"
#if JUCE_LINUX
    ASSERT_TRUE(homeFolder.getChildFile("Ute.snurk").createSymbolicLink(bank.getChildFile("Lank.snurk"), false));
#endif
    SnurkProcessor own;
    ASSERT_EQ(saveNewBankEntry(own, "Inne"), "Inne.snurk");
    ASSERT_EQ(saveNewBankEntry(own, "~Tilde"), "~Tilde.snurk");
    ASSERT_TRUE(juce::File(bank.getFullPathName() + "/~Tilde.snurk").existsAsFile());

    std::vector<juce::String> names = {
        "..", "../Ute", "..\\Ute", "./../Ute", "../../../../Ute", "~/Ute", "~",
        homeFolder.getChildFile("Ute").getFullPathName(), "Mapp/Inre", "Mapp\\Inre", "/Inne", "Lank",
    };
#if JUCE_WINDOWS
    // a drive, a stream of a file, and devices that reading would wait on
    for (const char* windowsName : { "C:Ute", "C:\\Ute", "Inne.snurk:zone", "CON", "nul", "Aux.", "com1", "LPT9 ", "CONIN$" })
        names.push_back(windowsName);
#endif
    SnurkProcessor p;
    const auto before = stateOf(p);
    for (const auto& name : names) {
        EXPECT_FALSE(loadBankEntry(p, name)) << name;
        EXPECT_EQ(stateOf(p), before) << name;
    }
    // plain names of the bank still load, one starting with '~' included
    EXPECT_TRUE(loadBankEntry(p, "Inne"));
    EXPECT_TRUE(loadBankEntry(p, "~Tilde"));
    EXPECT_EQ(p.currentPresetIndex, -1);
    EXPECT_EQ(fileNamesIn(homeFolder), homeHolding({ "Ute.snurk" }));
}

// ---------------------------------------------------------------------------
// Favourites

TEST_F(BankFavourites, TogglingTwiceLeavesTheFileWithoutTheIndex)
{
    SnurkProcessor p;
    p.applyFactoryPreset(17);
    ASSERT_EQ(p.currentPresetIndex, 17);

    toggleFavourite(p);
    // The file holds the same zero-based index as currentPresetIndex, written as text without a
    // line break at the end.
    EXPECT_EQ(bytesOf(favouritesOnDisk()), bytesOf("17"));
    EXPECT_EQ(readFavourites(), juce::StringArray { "17" });

    toggleFavourite(p);
    EXPECT_TRUE(favouritesOnDisk().existsAsFile());
    EXPECT_FALSE(readFavourites().contains("17"));
    // Removing the last favourite leaves an empty file behind instead of deleting it.
    EXPECT_EQ(favouritesOnDisk().getSize(), 0);
}

TEST_F(BankFavourites, AddedInOrderWithCrLfAndNoTrailingBreak)
{
    SnurkProcessor p;
    // Sets the index directly, since toggling looks at currentPresetIndex and no preset has to be
    // applied for it.
    for (int index : { 3, 1023, 0, 40 }) {
        p.currentPresetIndex = index;
        toggleFavourite(p);
    }
    EXPECT_EQ(bytesOf(favouritesOnDisk()), bytesOf("3\r\n1023\r\n0\r\n40"));

    p.currentPresetIndex = 1023;
    toggleFavourite(p);
    // Removing an index from the middle closes the gap without leaving a blank line, and the
    // others keep the order in which they were added.
    EXPECT_EQ(bytesOf(favouritesOnDisk()), bytesOf("3\r\n0\r\n40"));
}

TEST_F(BankFavourites, TogglingEditsWhatIsOnDisk)
{
    struct Case { const char* onDisk; int index; const char* after; };
    // Lines are compared as exact text, so in the first case both "5" lines go while " 5" stays.
    // In the second, the final LF does not count as an extra empty line, otherwise a blank one
    // would stand before the 7.
    const Case cases[] = {
        { "5\r\nx\r\n5\r\n 5\r\n9", 5, "x\r\n 5\r\n9" },   // every equal line goes, the rest stays
        { "1\n2\n", 7, "1\r\n2\r\n7" },                      // an LF file comes back as CR LF
        { "1\n2\n", 2, "1" },
        { "", 12, "12" },
    };
    // One processor serves all the cases while the file changes underneath it, so a toggle that
    // worked from a remembered list would fail here.
    SnurkProcessor p;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        writeFile(favouritesOnDisk(), bytesOf(c.onDisk));
        p.currentPresetIndex = c.index;
        toggleFavourite(p);
        EXPECT_EQ(bytesOf(favouritesOnDisk()), bytesOf(c.after));
    }
}

TEST_F(BankFavourites, NothingHappensBeforeAPresetWasApplied)
{
    SnurkProcessor p;
    ASSERT_EQ(p.currentPresetIndex, -1);
    toggleFavourite(p);
    EXPECT_FALSE(bankFolder().exists());

    // The same check with a file present: an index of -1 must neither be added as a line nor cause
    // the file to be rewritten.
    writeFile(favouritesOnDisk(), bytesOf("2\r\n3"));
    toggleFavourite(p);
    EXPECT_EQ(bytesOf(favouritesOnDisk()), bytesOf("2\r\n3"));
}

TEST_F(BankFavourites, LineEndingsReadTheSame)
{
    EXPECT_TRUE(readFavourites().isEmpty());   // no file

    const juce::StringArray expected { "1", "22", "x", "333" };
    // The texts cover CR LF, LF and CR breaks, a final break and a leading UTF-8 byte order mark.
    // The mark is a literal of its own because a hex escape takes in the digits that follow, so
    // "\xBF1" would be read as one number.
    for (const char* text : { "1\r\n22\r\nx\r\n333", "1\n22\nx\n333", "1\n22\nx\n333\n", "1\r\n22\r\nx\r\n333\r\n",
                              "1\r22\rx\r333", "\xEF\xBB\xBF" "1\n22\nx\n333" }) {
        writeFile(favouritesOnDisk(), bytesOf(text));
        EXPECT_EQ(readFavourites(), expected) << juce::String(text).replace("\r", "\\r").replace("\n", "\\n");
    }
    writeFile(favouritesOnDisk(), {});
    EXPECT_TRUE(readFavourites().isEmpty());
    // A blank line between two others is kept as an empty string, unlike a final line break, which
    // adds nothing.
    writeFile(favouritesOnDisk(), bytesOf("4\n\n5"));
    EXPECT_EQ(readFavourites(), juce::StringArray({ "4", "", "5" }));
}

// ---------------------------------------------------------------------------
// Factory filter

TEST_F(BankFilter, EmptySearchKeepsTheLibraryInProgramOrder)
{
    const auto all = filterFactoryPresets("", false);
    ASSERT_EQ(all.size(), size_t(kFactoryPresets));
    for (int i = 0; i < kFactoryPresets; ++i) {
        // Match ids count from 1, while the table and the favourites file count from 0.
        EXPECT_EQ(all[size_t(i)].id, i + 1);
        // Program names contain non-ASCII characters, so they go through fromUTF8; the plain char
        // constructor of juce::String is meant for ASCII.
        EXPECT_EQ(all[size_t(i)].text, juce::String::fromUTF8(factoryProgramName(i).c_str())) << i;
    }
    EXPECT_TRUE(all[0].text.contains(utf8(" · ")));
}

TEST_F(BankFilter, AcidKeepsExactlyTheAcidCategories)
{
    // The expected ids are taken from the category column alone, so a preset that matched "acid"
    // through some other part of its text would fail the test.
    std::vector<int> expectedIds;
    int upper = 0, mixed = 0;
    for (int i = 0; i < kFactoryPresets; ++i) {
        const juce::String category(factoryPresets()[size_t(i)].category);
        upper += category == "ACID";
        mixed += category == "Acid";
        if (category == "ACID" || category == "Acid")
            expectedIds.push_back(i + 1);
    }
    // Pins both spellings in the library, 48 presets together, so the comparison below cannot pass
    // on an empty list.
    EXPECT_EQ(upper, 16);
    EXPECT_EQ(mixed, 32);

    for (const char* search : { "acid", "ACID", "aCiD" }) {
        SCOPED_TRACE(search);
        const auto matches = filterFactoryPresets(search, false);
        EXPECT_EQ(idsOf(matches), expectedIds);
        // The search ignores case, but the text keeps the category as the library spells it.
        EXPECT_EQ(std::count_if(matches.begin(), matches.end(),
                                [](const FactoryMatch& m) { return m.text.startsWith(utf8("ACID · ")); }), 16);
        EXPECT_EQ(std::count_if(matches.begin(), matches.end(),
                                [](const FactoryMatch& m) { return m.text.startsWith(utf8("Acid · ")); }), 32);
    }
    EXPECT_TRUE(filterFactoryPresets("no such preset name", false).empty());
}

TEST_F(BankFilter, FavouritesOnlyKeepsTheListedIndices)
{
    EXPECT_TRUE(filterFactoryPresets("", true).empty());   // no favourites file

    // Converts the one-based match id back to the zero-based index that the favourites file
    // stores.
    const int firstAcid = filterFactoryPresets("acid", false).at(0).id - 1;
    const auto text = "1023\r\nx\r\n5\r\n" + juce::String(firstAcid) + "\r\n40\r\n5\r\n07\r\n 8\r\n1024\r\n-1";
    writeFile(favouritesOnDisk(), bytesOf(text.toRawUTF8()));

    // The ids are the indices plus one: 5 becomes 6, 40 becomes 41 and 1023 becomes 1024. They are
    // sorted because the place of the acid preset depends on the library.
    std::vector<int> expected { 6, 41, 1024, firstAcid + 1 };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(idsOf(filterFactoryPresets("", true)), expected);   // program order, once each
    EXPECT_EQ(idsOf(filterFactoryPresets("acid", true)), std::vector<int> { firstAcid + 1 });
    // With the favourites switch off, an existing favourites file has no effect on the result.
    EXPECT_EQ(filterFactoryPresets("", false).size(), size_t(kFactoryPresets));
}

// ---------------------------------------------------------------------------
// Shared settings file

TEST_F(Settings, OpensWithTheFamilyOptions)
{
    // These values decide the name, place and format of a file that other programs read too, so
    // changing one of them can cut the instrument off from settings already stored.
    const auto options = sharedSettingsOptions();
    EXPECT_EQ(options.applicationName, "KRANHUSET");
    EXPECT_EQ(options.filenameSuffix, ".settings");
    EXPECT_EQ(options.folderName, "Volthamn");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE(options.commonToAllUsers);
    EXPECT_FALSE(options.ignoreCaseOfKeyNames);
    EXPECT_FALSE(options.doNotSave);
    EXPECT_EQ(options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ(options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ(options.processLock, nullptr);

    const auto file = openSharedSettings()->getFile();
    EXPECT_EQ(file.getFileName(), "KRANHUSET.settings");
#if JUCE_LINUX
    // beside the bank and the song-section file, not in a new folder of the home
    EXPECT_EQ(file, homeFolder.getChildFile(".config/Volthamn/KRANHUSET.settings"));
    {
        // The variable is set for this block alone, so the write further down goes to `file` again
        // and not to the other folder.
        snurk::test::ScopedVariable config("XDG_CONFIG_HOME", (homeFolder.getFullPathName() + "/elsewhere").toStdString());
        EXPECT_EQ(openSharedSettings()->getFile(), homeFolder.getChildFile("elsewhere/Volthamn/KRANHUSET.settings"));
    }
#else
    // Elsewhere the file is where JUCE puts it by default. On Linux that default is a folder
    // directly in the home, which is why the path is checked separately above.
    EXPECT_EQ(file, options.getDefaultFile());
#endif
    writeSharedSetting("sprak", "en");
    EXPECT_TRUE(file.existsAsFile());
}

#if JUCE_LINUX
// Every file the instrument writes lies in the config folder: nothing lands
// directly in the home folder.
TEST_F(Settings, NothingIsWrittenDirectlyIntoTheHome)
{
    writeSharedSetting("sprak", "sv");
    SnurkProcessor p;
    p.prepareToPlay(48000.0, 512);   // opens the song-section file
    ASSERT_FALSE(saveNewBankEntry(p, "Egen").isEmpty());
    p.applyFactoryPreset(3);
    toggleFavourite(p);
    // Non-fatal failures in a loop report each stray entry by its path, not just the first. Hidden
    // entries are left out here and checked on their own below.
    for (const auto& entry : juce::RangedDirectoryIterator(homeFolder, false, "*", juce::File::findFilesAndDirectories
                                                                                        | juce::File::ignoreHiddenFiles))
        ADD_FAILURE() << entry.getFile().getFullPathName();
    const auto hidden = homeFolder.findChildFiles(juce::File::findFilesAndDirectories, false, ".*");
    ASSERT_EQ(hidden.size(), 1);
    EXPECT_EQ(hidden[0].getFileName(), ".config");
    EXPECT_TRUE(homeFolder.getChildFile(".config/Volthamn/SNURK/Bank").isDirectory());
}

// A settings file an earlier version wrote into ~/Volthamn is read once: its
// language and every other key move to the new place; the old file is left
// for whatever else reads it, and it no longer counts once the new one exists.
TEST_F(Settings, AnEarlierFileInTheHomeIsTakenOverOnce)
{
    const auto legacy = homeFolder.getChildFile("Volthamn/KRANHUSET.settings");
    ASSERT_EQ(legacySharedSettingsFile(), legacy);
    ASSERT_TRUE(legacy.getParentDirectory().createDirectory());
    const auto* earlier = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"sprak\" val=\"en\"/>\n  <VALUE name=\"vrakTema\" val=\"mork\"/>\n"
                          "</PROPERTIES>\n";
    // Written as raw bytes, so the test can later show that the old file is still identical to the
    // last byte.
    writeFile(legacy, bytesOf(earlier));

    // Reading alone is enough to trigger the move; nothing has been written through the settings
    // functions yet when the new file is checked.
    EXPECT_EQ(readSharedSetting("sprak"), "en");
    const auto file = sharedSettingsFile();
    ASSERT_TRUE(file.existsAsFile());
    // A second key that this test never asks for shows that the whole file is taken over, not just
    // the language.
    EXPECT_EQ(settingsOnDisk(file).at("vrakTema"), "mork");

    writeSharedSetting("sprak", "sv");
    EXPECT_EQ(readSharedSetting("sprak"), "sv");
    EXPECT_EQ(settingsOnDisk(file).at("sprak"), "sv");
    EXPECT_EQ(bytesOf(legacy), bytesOf(earlier));

    // deleting the new file makes the old one count once more, as on a first start
    ASSERT_TRUE(file.deleteFile());
    EXPECT_EQ(readSharedSetting("sprak"), "en");
}
#endif

TEST_F(Settings, AMissingFileReadsEmptyAndStaysMissing)
{
    const auto file = openSharedSettings()->getFile();
    EXPECT_EQ(readSharedSetting("sprak"), "");
    EXPECT_FALSE(file.exists());
    // Not even the folder may appear: a read has to leave the disk untouched.
    EXPECT_FALSE(file.getParentDirectory().exists());
}

TEST_F(Settings, WritingSavesAtOnceAndKeepsOtherKeys)
{
    const auto file = openSharedSettings()->getFile();
    // The existing keys include "Sprak", which differs from the written key by its capital alone
    // and must remain a separate entry.
    writeFile(file, bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <VALUE name=\"vrakTema\" val=\"mork\"/>\n  <VALUE name=\"Sprak\" val=\"x\"/>\n"
                            "</PROPERTIES>\n"));
    // The value alternates, so each round really changes the file and a write that was skipped or
    // delayed shows up at once.
    for (const char* language : { "en", "sv", "en" }) {
        writeSharedSetting("sprak", language);
        // on disk now, not after the save delay
        const auto onDisk = settingsOnDisk(file);
        // Still three keys after each round: the written value replaces the earlier one, and the
        // other two stay.
        EXPECT_EQ(onDisk.size(), 3u);
        EXPECT_EQ(onDisk.at("sprak"), language);
        EXPECT_EQ(onDisk.at("vrakTema"), "mork");
        EXPECT_EQ(onDisk.at("Sprak"), "x");   // key names are case-sensitive
        EXPECT_EQ(readSharedSetting("sprak"), language);
    }
    EXPECT_EQ(readSharedSetting("Sprak"), "x");
    EXPECT_EQ(readSharedSetting("SPRAK"), "");
}

TEST_F(Settings, EveryUseReadsTheFileAfresh)
{
    const auto file = openSharedSettings()->getFile();
    // The first write and read give a cached settings object the chance to go stale, which the
    // outside changes below would then reveal.
    writeSharedSetting("sprak", "en");
    EXPECT_EQ(readSharedSetting("sprak"), "en");

    // another process saves in between
    writeFile(file, bytesOf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                            "<VALUE name=\"sprak\" val=\"sv\"/></PROPERTIES>\n"));
    EXPECT_EQ(readSharedSetting("sprak"), "sv");

    ASSERT_TRUE(file.deleteFile());
    EXPECT_EQ(readSharedSetting("sprak"), "");

    writeFile(file, bytesOf("this is no settings file"));
    // Text that is not a settings file reads as if the key were missing, with no error for the
    // caller.
    EXPECT_EQ(readSharedSetting("sprak"), "");

    // a file that does not load (half written by another program) is left as
    // it is rather than replaced by this one key
    writeSharedSetting("sprak", "en");
    EXPECT_EQ(file.loadFileAsString(), "this is no settings file");
}

// ---------------------------------------------------------------------------
// Platform layer

TEST_F(Platform, FoldersAreDerivedAtEveryCall)
{
    EXPECT_TRUE(appDataFolder().isAChildOf(homeFolder));
    {
        // A second home nested in the first moves the environment while the process runs. A folder
        // remembered from an earlier call would fail here, and the check after the block shows
        // that the first home is in force again.
        snurk::test::TempHome other;
        const juce::File otherFolder { juce::String(other.path) };
        EXPECT_TRUE(appDataFolder().isAChildOf(otherFolder));
        EXPECT_TRUE(bankFolder().isAChildOf(otherFolder));
        EXPECT_TRUE(openSharedSettings()->getFile().isAChildOf(otherFolder));
#if JUCE_LINUX
        EXPECT_EQ(appDataFolder(), otherFolder.getChildFile(".config"));
        // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config
        for (const auto& [config, expected] : { std::pair<const char*, juce::File> { "/var/tmp/cfg", juce::File("/var/tmp/cfg") },
                                                { "relative/cfg", otherFolder.getChildFile(".config") },
                                                { "", otherFolder.getChildFile(".config") } }) {
            // Lives for one round of the loop, so each value is tried against the same starting
            // environment.
            snurk::test::ScopedVariable variable("XDG_CONFIG_HOME", config);
            EXPECT_EQ(appDataFolder(), expected) << config;
        }
#endif
    }
    EXPECT_TRUE(appDataFolder().isAChildOf(homeFolder));

    EXPECT_TRUE(temporaryFolder().isDirectory());
#if JUCE_LINUX
    const auto tmp = homeFolder.getChildFile("tmp");
    ASSERT_TRUE(tmp.createDirectory().wasOk());
    // temporaryFolder() has already been called above, so the new value counts just because the
    // variable is read again at each call.
    snurk::test::ScopedVariable tmpdir("TMPDIR", tmp.getFullPathName().toStdString());
    EXPECT_EQ(temporaryFolder(), tmp);
#endif
}

TEST_F(Platform, WallClockCountsMillisecondsSince1970)
{
    using namespace std::chrono;
    // The clock is read before and after the call, so the result must lie between the two readings
    // however long the call takes.
    const auto before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t now = wallClockMillis();
    const auto after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // One millisecond of slack on either side allows for a clock source that rounds differently
    // from system_clock.
    EXPECT_GE(now, before - 1);
    EXPECT_LE(now, after + 1);
    // Also catches a wrong unit: a count in seconds would be about a thousand times too small.
    EXPECT_GT(now, int64_t(1600000000000));   // later than September 2020
}

TEST_F(Platform, UserLanguageIsTheLowerCaseIsoCode)
{
    const auto looksLikeACode = [](const juce::String& s) {
        // The length check is needed because containsOnly is true for an empty string. A form with
        // a region, such as "sv_SE", fails on both counts.
        return s.length() >= 2 && s.length() <= 3 && s.containsOnly("abcdefghijklmnopqrstuvwxyz");
    };
    EXPECT_TRUE(looksLikeACode(userLanguage())) << userLanguage();

#if JUCE_LINUX
    struct Case { const char* locale; const char* code; };
    // "C" and "POSIX" name no language, and English is the expected answer for them.
    for (const Case c : { Case { "sv_SE.UTF-8", "sv" }, Case { "C", "en" }, Case { "POSIX", "en" } }) {
        SCOPED_TRACE(c.locale);
        // Probes whether the system has this locale. If not, the case is recorded in the test
        // report and skipped, since a missing locale says nothing about the code.
        const locale_t available = newlocale(LC_ALL_MASK, c.locale, locale_t(nullptr));
        if (available == locale_t(nullptr)) {
            RecordProperty("localeNotInstalled", c.locale);
            continue;
        }
        freelocale(available);

        // LC_ALL takes precedence over the other locale variables, so the machine's own language
        // settings cannot affect the result.
        snurk::test::ScopedVariable lcAll("LC_ALL", c.locale);
        // A null locale asks without changing anything. The answer is copied into a string because
        // a later setlocale call may overwrite the buffer it points to.
        const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
        EXPECT_EQ(userLanguage(), c.code);
        // the process's own locale is left as it was
        EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);
    }
#endif
}

TEST_F(Platform, WithoutMidiDevicesNothingOpens)
{
    struct Ignore : juce::MidiInputCallback {
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override {}
    } callback;

    // Without a callback the result is null even on a machine that has a MIDI input.
    EXPECT_EQ(openDefaultMidiInput(nullptr), nullptr);
    // An empty identifier means that there is no default device. The expectations compare against
    // this, so on a machine with devices the same lines require that opening succeeds.
    const bool noInput = juce::MidiInput::getDefaultDevice().identifier.isEmpty();
    const bool noOutput = juce::MidiOutput::getDefaultDevice().identifier.isEmpty();
    EXPECT_EQ(openDefaultMidiInput(&callback) == nullptr, noInput);
    EXPECT_EQ(openDefaultMidiOutput() == nullptr, noOutput);
}
