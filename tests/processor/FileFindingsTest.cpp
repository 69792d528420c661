// Files other programs (or the user) leave where the instrument reads: bank
// entries with names that are not UTF-8, settings files in every form
// PropertiesFile writes and with values of other programs', and a folder
// where the song-section record should be.

#include "host/HostFixture.h"
#include "host/TempHome.h"

#include "presets/Bank.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace snurk;
using namespace snurk::test;

namespace {

void writeBytes(const std::string& path, const std::string& bytes)
{
#if defined(O_BINARY)
    const int mode = O_BINARY;   // the bytes as they are, no line ends added
#else
    const int mode = 0;
#endif
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | mode, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// PropertiesFile's binary form: magic, count, then NUL-ended key and value
std::string binarySettings(std::initializer_list<std::pair<std::string, std::string>> keys)
{
    std::string out = "PROP";
    const auto n = uint32_t(keys.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xFF);
    for (const auto& [key, value] : keys)
        out += key + '\0' + value + '\0';
    return out;
}

} // namespace

// Names as bytes are Linux's; Windows keeps them as UTF-16.
#if !defined(_WIN32)
TEST(FileFindings, BankNamesThatAreNotUtf8AreNoEntries)
{
    TempHome home;
    ASSERT_TRUE(bankFolder().createDirectory());
    const std::string folder = bankFolder().getFullPathName().toStdString();
    // a Latin-1 name ("Bås") and one whose bytes end in a broken sequence;
    // JUCE's listing turns both into names of files that are not there
    writeBytes(folder + "/B\xE5s.snurk", "");
    writeBytes(folder + "/VC2!\xED\x13 x.snurk", "");
    writeBytes(folder + "/Bas.snurk", "");

    SnurkProcessor processor;
    const auto entries = listBank();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Bas");
    for (const auto& e : entries)
        EXPECT_TRUE(loadBankEntry(processor, e.name)) << e.name;
    EXPECT_EQ(listBankByName().size(), entries.size());
}

TEST(FileFindings, BankNamesWithBrokenSequencesNeverBecomeTexts)
{
    TempHome home;
    ASSERT_TRUE(bankFolder().createDirectory());
    const std::string folder = bankFolder().getFullPathName().toStdString() + "/";
    const std::string noEntries[] = {
        "VC2!" + std::string(40, '\xF0') + ".snurk",   // lead bytes without what follows them
        "Slut\xF0\x9F\x8E.snurk",                      // a sequence cut off at the end of the name
        "Slut\xF0\x9F\x8E",
        "Ett\xC1\x81.snurk",                            // "EttA" in a longer form than UTF-8 allows
        "\xE0\x80\xAF.snurk",                          // '/' in the same way
        "\xED\xA0\x80.snurk",                          // half of a surrogate pair
    };
    for (const auto& name : noEntries)
        writeBytes(folder + name, "");
    writeBytes(folder + "Ett.snurk", "");
    writeBytes(folder + "EttA.snurk", "");
    writeBytes(folder + "Tv\xC3\xA5.snurk", "");
    ASSERT_EQ(::mkdir((folder + "Mapp.snurk").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((folder + "Ett.snurk").c_str(), (folder + "Lank.snurk").c_str()), 0);

    SnurkProcessor processor;
    const auto entries = listBank();
    std::vector<juce::String> names;
    int lastId = 0;
    for (const auto& e : entries) {
        names.push_back(e.name);
        EXPECT_GT(e.id, lastId) << e.name;
        lastId = e.id;
        EXPECT_TRUE(loadBankEntry(processor, e.name)) << e.name;
    }
    // positions among the plain "*.snurk" files only
    EXPECT_LE(lastId, 8);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<juce::String> { "Ett", "EttA", juce::String::fromUTF8("Tv\xC3\xA5") }));
    EXPECT_EQ(listBankByName().size(), entries.size());
}
#endif

TEST(FileFindings, WritingALanguageKeepsEveryOtherKeyAsItIs)
{
    struct Case {
        const char* what;
        std::string file;
    };
    const char* xmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    const Case cases[] = {
        { "a value that starts like XML",
          std::string(xmlHeader) + "  <VALUE name=\"note\" val=\"&lt;b&gt;bold&lt;/b&gt; and more\"/>\n"
              + "  <VALUE name=\"sprak\" val=\"en\"/>\n</PROPERTIES>\n" },
        { "a value that is half an element",
          std::string(xmlHeader) + "  <VALUE name=\"note\" val=\"  &lt;VALUE name=\"/>\n</PROPERTIES>\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const auto file = sharedSettingsFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        writeBytes(file.getFullPathName().toStdString(), c.file);
        const auto before = openSharedSettings()->getValue("note");
        ASSERT_TRUE(before.isNotEmpty());

        writeSharedSetting("sprak", "sv");
        EXPECT_EQ(readSharedSetting("sprak"), "sv");
        EXPECT_EQ(openSharedSettings()->getValue("note"), before);
    }
}

TEST(FileFindings, SettingsTheReaderCannotReadAreNeitherReadNorWritten)
{
    TempHome home;
    const auto file = sharedSettingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const std::string cases[] = {
        "<?xml version=\"1.0\" encod" + std::string(40, '\xFF'),
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"sprak\" val=\"en\xFF\xFF\xFF\"/></PROPERTIES>",
        binarySettings({ { "sprak", "en" }, { "not\xACtext", "\xFF\xFF" } }),
        // the binary form, which the family does not write and whose reader
        // trusts the count it gives
        binarySettings({ { "sprak", "en" }, { "note", "<b>bold</b> and more" } }),
        // and one the XML reader never finishes: an instruction inside an element, text after it
        "<?xml version=\"1.0\"?>\r\n<PROPERTIES><a=\"e<?xog\"=?>POPE\r\n/>Pk",
        // a value held as XML that PropertiesFile cannot write out as text
        // when it loads (an element with elements inside, after a text)
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"sprak\" val=\"en\"/>"
        "<VALUE name=\"recent\"><LIST>a file<ITEM><NAME/></ITEM></LIST></VALUE></PROPERTIES>",
        // (or one with long attributes, after a text)
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"recent\"><LIST>a file<ITEM path=\""
            + std::string(70, 'p') + "\" name=\"n\"/>x</LIST></VALUE></PROPERTIES>",
    };
    for (const auto& bytes : cases) {
        writeBytes(file.getFullPathName().toStdString(), bytes);
        EXPECT_EQ(readSharedSetting("sprak"), "");
        writeSharedSetting("sprak", "sv");
        EXPECT_EQ(bytesOf(file), bytes);
    }
}

TEST(FileFindings, AFolderWhereTheSongSectionRecordShouldBe)
{
    TempHome home;
    const juce::File record = NavMap::fileIn(appDataFolder());
    ASSERT_TRUE(record.createDirectory());
    HostFixture host;
    host.set("nav", 1.0f);
    host.playHead.playing = true;
    host.run(6000 * 2, 512);
    int notes = 0;
    for (const auto& e : host.captured)
        notes += e.isNoteOn() ? 1 : 0;
    EXPECT_EQ(notes, 2);   // plays as without the link
    EXPECT_FALSE(host.processor().blockLoop().nav().active);
    EXPECT_TRUE(record.isDirectory());
}

// favorites.txt as a person or another program may leave it: a second
// byte-order mark (the first one the next read drops once it is written
// again), bytes that are no UTF-8, a sequence cut short at the end, UTF-16.
// Toggling a preset changes its own line alone, and twice gives the lines
// back.
TEST(FileFindings, FavouritesOthersWroteToggleOnlyThePreset)
{
    // (and UTF-16 with a surrogate half alone)
    const char utf16[] = "\xFF\xFE" "4\0" "0\0" "\r\0" "\n\0" "\x00\xD8" "7\0";
    const std::string files[] = { "\xEF\xBB\xBF\xEF\xBB\xBF" "40\r\n7", "3\xC1\xB4\n102", "12\r\n\xF0",
                                  std::string(utf16, sizeof utf16 - 1) };
    for (const auto& bytes : files) {
        TempHome home;
        ASSERT_TRUE(bankFolder().createDirectory());
        writeBytes(bankFolder().getChildFile("favorites.txt").getFullPathName().toStdString(), bytes);
        SnurkProcessor p;
        p.currentPresetIndex = 30;
        const auto before = readFavourites();
        toggleFavourite(p);
        auto after = readFavourites();
        EXPECT_TRUE(after.contains("30"));
        after.removeString("30");
        EXPECT_EQ(after, before);
        toggleFavourite(p);
        EXPECT_EQ(readFavourites(), before);
    }
}

// A settings file whose values the framework's XML does not write back as it
// read them (characters XML does not allow, a malformed element inside a
// value): writing the language leaves every other key as it was, or leaves
// the file as it was.
TEST(FileFindings, WritingALanguageNeverChangesAnotherKey)
{
    TempHome home;
    const auto file = sharedSettingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const std::string bytes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\x0d\x0a\x0d\x0a<PROPERTIES>\x0d\x0a  <VALUE name=\"lastPatchFolder\" va"
        "l=\"/home/anna/Patcher/&#863; &#228; &#246;\"/>\x0d\x0a  <VALUE name=\"recentFiles\">\x0d\x0a    <RECENT>\x0d"
        "\x0a &   0 <FILE path=n\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b"
        "\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b" "ame=\"lastPatchFolder\"ERTIES>\x0d\x0a  <VALUE name=\"las"
        "tPatchFolder\" val=\"/home/anna/Patcher/&#475; &#228; &#246;\"/>1.0\" encoding=\"UTF-8\"?>\x0d\x0a\x0d\x0a<P"
        "ROPERTIES-x\">\x0d\x0a  <VALUE naatchome/anna/Patcher/&#474  <FILE VALUE>\x0d\x0a</",
        520);
    writeBytes(file.getFullPathName().toStdString(), bytes);
    const auto before = openSharedSettings()->getAllProperties();
    ASSERT_GT(before.size(), 1);
    writeSharedSetting("sprak", "sv");
    if (bytesOf(file) == bytes)
        return;   // left as it was
    auto after = openSharedSettings()->getAllProperties();
    EXPECT_EQ(after["sprak"], "sv");
    for (const auto& name : before.getAllKeys())
        if (name != "sprak")
            EXPECT_EQ(after[name], before[name]) << name;
}
