// "favorites.txt" as the bank folder holds it: any bytes, as the instrument,
// an older version, another program or the user's text editor left them.
// The search of the factory presets keeps, in program order, exactly the
// presets whose program name holds the search text; with favourites only,
// exactly those of them the file lists. Toggling the current preset twice
// takes its line out and puts it back (or the other way round) and leaves
// every other line that is not empty as it was.
//
// The input is the file's bytes up to its first NUL byte (a text file has
// none); what follows the NUL is the search text, and the byte after it
// picks the current preset.

#include "FuzzSupport.h"

#include "presets/Bank.h"
#include "presets/FactoryPresets.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {


// the lines other than `line`, in their order; empty lines name no preset
// (and the file, written without a final line break, cannot end in one)
std::vector<juce::String> without(const juce::StringArray& lines, const juce::String& line)
{
    std::vector<juce::String> rest;
    for (const auto& l : lines)
        if (l != line && l.isNotEmpty())
            rest.push_back(l);
    return rest;
}

// The program names, built once: the search's expected results come from them.
const std::vector<juce::String>& programNames()
{
    static const std::vector<juce::String> names = [] {
        std::vector<juce::String> all;
        for (int i = 0; i < snurk::kFactoryPresets; ++i)
            all.push_back(juce::String::fromUTF8(snurk::factoryProgramName(i).c_str()));
        return all;
    }();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace snurk;
    auto& processor = fuzz::instrument();
    programNames();

    static const std::string path = [] {
        bankFolder().createDirectory();
        return bankFolder().getChildFile("favorites.txt").getFullPathName().toStdString();
    }();

    fuzz::InputClock clock;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t fileSize = nul != nullptr ? size_t(nul - data) : size;
    juce::String search;
    int preset = 17;
    if (nul != nullptr) {
        const auto* searchStart = nul + 1;
        const auto* searchEnd = std::find(searchStart, data + size, uint8_t(0));
        search = juce::String::fromUTF8(reinterpret_cast<const char*>(searchStart), int(searchEnd - searchStart));
        if (searchEnd + 1 < data + size)
            preset = (int(searchEnd[1]) * 37 + (searchEnd + 2 < data + size ? searchEnd[2] : 0)) % kFactoryPresets;
    }
    SNURK_FUZZ_CHECK(snurk::fuzz::writeFile(path, data, fileSize), "the favourites file could not be written");

    const auto lines = readFavourites();

    // the search, against the program names
    const auto all = filterFactoryPresets(search, false);
    const auto favourites = filterFactoryPresets(search, true);
    std::vector<int> expectedAll, expectedFavourites;
    for (int i = 0; i < kFactoryPresets; ++i)
        if (search.isEmpty() || programNames()[size_t(i)].containsIgnoreCase(search)) {
            expectedAll.push_back(i + 1);
            if (lines.contains(juce::String(i)))
                expectedFavourites.push_back(i + 1);
        }
    auto ids = [](const std::vector<FactoryMatch>& matches) {
        std::vector<int> out;
        for (const auto& m : matches) {
            SNURK_FUZZ_CHECK(m.id >= 1 && m.id <= kFactoryPresets, "a match with the id " + std::to_string(m.id));
            SNURK_FUZZ_CHECK(m.text == programNames()[size_t(m.id - 1)], "a match's text is not its program name");
            out.push_back(m.id);
        }
        return out;
    };
    SNURK_FUZZ_CHECK(ids(all) == expectedAll, "the search does not keep exactly the presets whose names hold it");
    SNURK_FUZZ_CHECK(ids(favourites) == expectedFavourites,
                     "favourites only does not keep exactly the listed presets the search keeps");

    // toggling twice
    const juce::String line(preset);
    const bool wasThere = lines.contains(line);
    processor.currentPresetIndex = preset;
    toggleFavourite(processor);
    const auto once = readFavourites();
    toggleFavourite(processor);
    const auto twice = readFavourites();
    processor.currentPresetIndex = -1;

    SNURK_FUZZ_CHECK(once.contains(line) != wasThere, "toggling did not change whether the preset is a favourite");
    SNURK_FUZZ_CHECK(twice.contains(line) == wasThere, "toggling twice did not give the favourite back");
    SNURK_FUZZ_CHECK(std::count(twice.begin(), twice.end(), line) <= 1, "toggling twice left the preset's line twice");
    SNURK_FUZZ_CHECK(without(once, line) == without(lines, line),
                     "toggling changed other lines than the preset's (" + std::to_string(lines.size()) + " lines, then "
                         + std::to_string(once.size()) + ")");
    SNURK_FUZZ_CHECK(without(twice, line) == without(lines, line), "toggling twice changed other lines");
    return 0;
}
