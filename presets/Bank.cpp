// The user bank's files: entries, the free-name search, loading with its size
// limit, and the favourites file.

#include "presets/Bank.h"

#include "processor/StateText.h"

#include "presets/FactoryPresets.h"
#include "presets/Platform.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace snurk {

namespace {

const char* const kFavouritesFileName = "favorites.txt";

// What is left of a typed name as a file name: trimmed, without the
// characters file systems refuse, at most 128 characters.
juce::String legalEntryName(const juce::String& typedName)
{
    return juce::File::createLegalFileName(typedName.trim()).trim();
}

juce::File favouritesFile() { return fileInFolder(bankFolder(), kFavouritesFileName); }

juce::File entryFile(const juce::String& displayName)
{
    return displayName.isEmpty() ? juce::File() : fileInFolder(bankFolder(), displayName + kBankEntryExtension);
}

// An entry's own file: there, a plain file, not a link.
bool isEntryFile(const juce::File& file) { return file != juce::File() && !file.isSymbolicLink() && file.existsAsFile(); }

// Lines separated by CR LF, LF or CR; a final line break ends the last line
// rather than starting an empty one.
juce::StringArray splitLines(juce::String text)
{
    text = text.replace("\r\n", "\n").replaceCharacter('\r', '\n');
    if (text.endsWithChar('\n'))
        text = text.dropLastCharacters(1);
    juce::StringArray lines;
    lines.addLines(text);
    return lines;
}

// A file's text as the framework can hold it: UTF-16 with its byte-order
// mark as the framework reads it, anything else as UTF-8 with each byte of a
// broken sequence read as '?' (the framework's texts step past the end of
// one), and no byte-order mark left at the start, which the next write
// would put there again for the next read to drop.
juce::String readableText(const juce::MemoryBlock& bytes)
{
    const auto* u = static_cast<const uint8_t*>(bytes.getData());
    const size_t size = bytes.getSize();
    const bool utf16 = size >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF));
    // (a surrogate half of UTF-16 comes out as no UTF-8 either)
    std::string utf8 = utf16 ? juce::String::createStringFromData(bytes.getData(), int(size)).toStdString()
                             : std::string(static_cast<const char*>(bytes.getData()), size);
    utf8.resize(std::min(utf8.size(), utf8.find('\0')));   // a text ends at its first zero
    mendUtf8(utf8);
    auto text = juce::String::fromUTF8(utf8.data(), int(utf8.size()));
    while (text.startsWithChar(juce::juce_wchar(0xFEFF)))
        text = text.substring(1);
    return text;
}

void writeFavourites(const juce::StringArray& lines)
{
    if (!bankFolder().createDirectory().wasOk())
        return;
    // written as it is, without any line-ending conversion
    favouritesFile().replaceWithText(lines.joinIntoString("\r\n"), false, false, nullptr);
}

} // namespace

juce::File bankFolder() { return volthamnFile({ "SNURK", "Bank" }); }

std::vector<BankEntry> listBank()
{
    std::vector<BankEntry> entries;
    const auto folder = bankFolder();
    if (!folder.isDirectory())
        return entries;

    // the system's listing, not JUCE's: JUCE makes a text of every name it
    // meets, and a name that is not UTF-8 can make it read and write past
    // the text's end
    const auto files = plainFileNamesIn(folder, kBankEntryExtension);
    std::set<juce::String> listed;
    for (int i = 0; i < files.size(); ++i) {
        // the name before ".snurk"; for ".snurk" itself that is nothing, and
        // a name that is not UTF-8 is listed as nothing
        const auto& fileName = files.getReference(i);
        if (!fileName.endsWith(kBankEntryExtension))
            continue;
        const auto name = fileName.dropLastCharacters(int(std::strlen(kBankEntryExtension)));
        // The name must still lead to a plain file, not a link (which could
        // lead out of the bank): the folder may have changed since it was
        // listed. No name is listed twice.
        if (name.isEmpty() || !isEntryFile(entryFile(name)) || !listed.insert(name).second)
            continue;
        entries.push_back({ i + 1, name });
    }
    return entries;
}

namespace {

// Where a character sorts, whatever the process's locale: spaces and signs
// first, then digits and letters, case ignored, the Swedish letters after z
// in their alphabet's order (å, ä, ö), other letters by their code.
uint32_t sortRank(juce::juce_wchar c)
{
    constexpr uint32_t letters = 1u << 24;
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return letters | uint32_t(c);
    switch (c) {
    case 0xe5: case 0xc5: return letters | ('Z' + 1);   // å
    case 0xe4: case 0xc4: return letters | ('Z' + 2);   // ä
    case 0xf6: case 0xd6: return letters | ('Z' + 3);   // ö
    default: break;
    }
    return c < 0x80 ? uint32_t(c) : letters | uint32_t(c);
}

// Bank names in the order a person looks them up: by the ranks above, and
// runs of digits by their value ("Bas 2" before "Bas 10").
int compareNames(const juce::String& first, const juce::String& second)
{
    auto a = first.getCharPointer(), b = second.getCharPointer();
    for (;;) {
        if (a.isEmpty() || b.isEmpty())
            return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? -1 : 1);
        if (a.isDigit() && b.isDigit()) {
            while (*a == '0') ++a;
            while (*b == '0') ++b;
            auto endA = a, endB = b;
            while (endA.isDigit()) ++endA;
            while (endB.isDigit()) ++endB;
            const auto lengthA = endA - a, lengthB = endB - b;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; a != endA; ++a, ++b)
                if (*a != *b)
                    return *a < *b ? -1 : 1;
            continue;
        }
        const uint32_t x = sortRank(a.getAndAdvance()), y = sortRank(b.getAndAdvance());
        if (x != y)
            return x < y ? -1 : 1;
    }
}

} // namespace

std::vector<BankEntry> listBankByName()
{
    auto entries = listBank();
    std::stable_sort(entries.begin(), entries.end(), [](const BankEntry& a, const BankEntry& b) {
        const int byName = compareNames(a.name, b.name);
        return byName != 0 ? byName < 0 : a.name.compare(b.name) < 0;
    });
    return entries;
}

juce::String bankEntryName(const juce::String& typedName) { return legalEntryName(typedName); }

juce::String saveNewBankEntry(SnurkProcessor& processor, const juce::String& typedName)
{
    const auto name = legalEntryName(typedName);
    if (name.isEmpty())
        return {};

    const auto folder = bankFolder();
    if (!folder.createDirectory().wasOk())
        return {};

    const auto file = freeChildFile(folder, name, kBankEntryExtension);
    if (file == juce::File())
        return {};

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    if (!writeNewFile(file, state.getData(), state.getSize()))
        return {};
    return file.getFileName();
}

BankChange renameBankEntry(const juce::String& displayName, const juce::String& typedName)
{
    const auto name = legalEntryName(typedName);
    if (name.isEmpty())
        return { BankChange::nothingTyped, {} };
    const auto from = entryFile(displayName);
    if (!isEntryFile(from))
        return { BankChange::failed, {} };
    if (name == displayName)
        return { BankChange::done, from.getFileName() };
    const auto to = fileInFolder(bankFolder(), name + kBankEntryExtension);
    if (to == juce::File())
        return { BankChange::failed, {} };
    // (on Windows a name that differs only in case is the entry's own)
    if (to != from && isTaken(to))
        return { BankChange::taken, to.getFileName() };
    if (!renameWithoutReplacing(from, to))
        return { isTaken(to) && to != from ? BankChange::taken : BankChange::failed, to.getFileName() };
    return { BankChange::done, to.getFileName() };
}

bool deleteBankEntry(const juce::String& displayName)
{
    const auto file = entryFile(displayName);
    if (file == juce::File() || !(file.isSymbolicLink() || file.existsAsFile()))
        return false;
    return file.deleteFile() && !isTaken(file);
}

juce::String saveOverBankEntry(SnurkProcessor& processor, const juce::String& displayName)
{
    const auto file = entryFile(displayName);
    if (!isEntryFile(file))
        return {};
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    if (!replaceFileContents(file, state.getData(), state.getSize()))
        return {};
    return file.getFileName();
}

bool loadBankEntry(SnurkProcessor& processor, const juce::String& displayName)
{
    const auto file = entryFile(displayName);
    if (!isEntryFile(file))
        return false;
    if (file.getSize() >= kBankEntryLoadLimit)
        return false;

    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    juce::MemoryBlock bytes;
    // never more than the limit, even when the file has grown in the meantime
    in.readIntoMemoryBlock(bytes, ssize_t(kBankEntryLoadLimit));
    if (!in.getStatus().wasOk() || int64_t(bytes.getSize()) >= kBankEntryLoadLimit)
        return false;

    static const char nothing = 0;
    const void* data = bytes.getSize() > 0 ? bytes.getData() : &nothing;
    snurk::EditHistory::Scope edit(processor.edits());
    processor.restoreState(data, int(bytes.getSize()));
    return true;
}

juce::StringArray readFavourites()
{
    const auto file = favouritesFile();
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
        return {};
    return splitLines(readableText(bytes));
}

void toggleFavourite(SnurkProcessor& processor)
{
    const int index = processor.currentPresetIndex;
    if (index < 0)
        return;

    const juce::String line(index);
    auto lines = readFavourites();
    if (lines.contains(line))
        lines.removeString(line);
    else
        lines.add(line);
    writeFavourites(lines);
}

std::vector<FactoryMatch> filterFactoryPresets(const juce::String& search, bool favouritesOnly)
{
    const auto favourites = favouritesOnly ? readFavourites() : juce::StringArray();
    std::vector<FactoryMatch> matches;
    for (int i = 0; i < kFactoryPresets; ++i) {
        if (favouritesOnly && !favourites.contains(juce::String(i)))
            continue;
        const std::string name = factoryProgramName(i);
        const auto text = juce::String::fromUTF8(name.data(), int(name.size()));
        if (search.isEmpty() || text.containsIgnoreCase(search))
            matches.push_back({ i + 1, text });
    }
    return matches;
}

} // namespace snurk
