// A user-bank entry as the bank folder holds it: any bytes in a "*.snurk"
// file, beside files whose names another program or the user chose. The
// entry loads through the bank into the instrument, which ends up in a state
// it can save and load back; the listing holds every entry the folder has
// and no other, and sorted by name it holds the same entries.
//
// The input is the entry's bytes. Its first 128 bytes, cut at line breaks,
// also name up to six other (empty) entries: bytes as they are, without the
// two a file name cannot hold ('/' and NUL).

#include "FuzzSupport.h"

#include "presets/Bank.h"
#include "processor/StateText.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bank folder emptied, names whatever bytes they are.
void emptyFolder(const std::string& folder)
{
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        ::closedir(dir);
        for (const auto& n : names)
            ::unlink((folder + "/" + n).c_str());
    }
}


std::string utf8(const juce::String& s) { return s.toStdString(); }

const char* const kEntryName = "fuzzed entry";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace snurk;
    auto& processor = fuzz::instrument();
    fuzz::reset(processor);

    static const std::string folder = [] {
        bankFolder().createDirectory();
        return bankFolder().getFullPathName().toStdString();
    }();
    emptyFolder(folder);

    fuzz::InputClock clock;
    const std::string extension = kBankEntryExtension;
    SNURK_FUZZ_CHECK(snurk::fuzz::writeFile(folder + "/" + kEntryName + extension, data, size, true), "the entry could not be written");

    // the other names: the display names the folder should list
    std::set<std::string> expected { kEntryName };
    const size_t head = std::min<size_t>(size, 128);
    for (size_t start = 0, count = 0; start < head && count < 6; ++count) {
        size_t end = start;
        while (end < head && data[end] != '\n')
            ++end;
        std::string name;
        for (size_t i = start; i < end; ++i)
            if (data[i] != '/' && data[i] != 0)
                name += char(data[i]);
        start = end + 1;
        if (name.empty() || name == kEntryName || !snurk::fuzz::writeFile(folder + "/" + name + extension, nullptr, 0, true))
            continue;
        // an entry's name is one the instrument can address: UTF-8, without
        // a separator of any system
        if (name.find('\\') == std::string::npos
            && snurk::isStrictUtf8(name.c_str(), name.size()))
            expected.insert(name);
    }

    const auto listed = listBank();
    std::set<std::string> names;
    int lastId = 0;
    for (const auto& e : listed) {
        SNURK_FUZZ_CHECK(e.id > lastId, "the listing's ids do not rise");
        lastId = e.id;
        SNURK_FUZZ_CHECK(e.name.isNotEmpty(), "an entry without a name is listed");
        SNURK_FUZZ_CHECK(names.insert(utf8(e.name)).second, "an entry is listed twice: " + utf8(e.name));
    }
    for (const auto& name : expected)
        SNURK_FUZZ_CHECK(names.count(name) == 1, "the entry \"" + name + "\" is not listed");
    for (const auto& name : names)
        SNURK_FUZZ_CHECK(expected.count(name) == 1, "\"" + name + "\" is listed, but is no entry of the folder");

    auto byName = listBankByName();
    SNURK_FUZZ_CHECK(byName.size() == listed.size(), "the listing by name has another number of entries");
    std::sort(byName.begin(), byName.end(), [](const BankEntry& a, const BankEntry& b) { return a.id < b.id; });
    for (size_t i = 0; i < listed.size(); ++i)
        SNURK_FUZZ_CHECK(byName[i].id == listed[i].id && byName[i].name == listed[i].name,
                         "the listing by name is not the listing's entries in another order");

    // every listed entry other than the fuzzed one is empty: loading one
    // finds its file and changes nothing
    for (const auto& e : listed)
        if (utf8(e.name) != kEntryName)
            SNURK_FUZZ_CHECK(loadBankEntry(processor, e.name), "the listed entry \"" + utf8(e.name) + "\" does not load");

    const bool loaded = loadBankEntry(processor, kEntryName);
    SNURK_FUZZ_CHECK(loaded == (int64_t(size) < kBankEntryLoadLimit), "the entry did not load");
    fuzz::checkState(processor);
    return 0;
}
