// The settings file the Volthamn instruments share, KRANHUSET.settings, as
// another program (or an older version, or the user) left it: any bytes.
// Reading "sprak" gives what the file holds; writing it, when the file could
// be read, changes "sprak" alone (every other key keeps its value, none comes
// or goes) and reads back as written; a file that could not be read is left
// as it was.
//
// The input is the file's bytes.

#include "FuzzSupport.h"

#include "presets/SharedSettings.h"

#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {


std::map<juce::String, juce::String> keysOf(juce::PropertiesFile& settings)
{
    std::map<juce::String, juce::String> keys;
    const auto& all = settings.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
        keys[all.getAllKeys()[i]] = all.getAllValues()[i];
    return keys;
}

std::string shown(const juce::String& s) { return s.substring(0, 60).toStdString(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace snurk;
    fuzz::startOnce();
    static const juce::File file = [] {
        const auto f = sharedSettingsFile();
        f.getParentDirectory().createDirectory();
        return f;
    }();

    fuzz::InputClock clock;
    SNURK_FUZZ_CHECK(snurk::fuzz::writeFile(file.getFullPathName().toStdString(), data, size), "the file could not be written");

    bool parsed = false;
    std::map<juce::String, juce::String> before;
    {
        const auto settings = openSharedSettings();
        parsed = settings->isValidFile() && settings->getFile() != juce::File();
        before = keysOf(*settings);
    }

    const auto read = readSharedSetting("sprak");
    const auto known = before.find("sprak");
    SNURK_FUZZ_CHECK(read == (known != before.end() ? known->second : juce::String()),
                     "\"sprak\" reads as \"" + shown(read) + "\", not as what the file holds");

    const juce::String written = read == "sv" ? "en" : "sv";
    writeSharedSetting("sprak", written);

    if (!parsed) {
        juce::MemoryBlock after;
        file.loadFileAsData(after);
        SNURK_FUZZ_CHECK(after.getSize() == size && (size == 0 || std::memcmp(after.getData(), data, size) == 0),
                         "a file that could not be read was changed");
        return 0;
    }

    // A file whose other keys would not read back as they were is left as
    // it is (the choice lasts for the running process); any other is written.
    juce::MemoryBlock now;
    file.loadFileAsData(now);
    if (now.getSize() == size && (size == 0 || std::memcmp(now.getData(), data, size) == 0)) {
        SNURK_FUZZ_CHECK(readSharedSetting("sprak") == read, "\"sprak\" changed in a file that was left as it was");
        return 0;
    }
    SNURK_FUZZ_CHECK(readSharedSetting("sprak") == written, "\"sprak\" does not read back as written");
    const auto settings = openSharedSettings();
    SNURK_FUZZ_CHECK(settings->isValidFile(), "the file the write left cannot be read");
    auto after = keysOf(*settings);
    after.erase("sprak");
    before.erase("sprak");
    for (const auto& [key, value] : before) {
        const auto now = after.find(key);
        SNURK_FUZZ_CHECK(now != after.end(), "the key \"" + shown(key) + "\" is gone after the write");
        SNURK_FUZZ_CHECK(now->second == value, "the key \"" + shown(key) + "\" was \"" + shown(value) + "\", is \""
                                                   + shown(now->second) + "\" after the write");
    }
    for (const auto& [key, value] : after)
        SNURK_FUZZ_CHECK(before.count(key) == 1, "the write added the key \"" + shown(key) + "\"");
    return 0;
}
