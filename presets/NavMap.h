#pragma once
// The shared mapping of the song-section file "nav.map".

#include <juce_core/juce_core.h>

#include <memory>

namespace snurk {

class NavMap {
public:
    // Opens (creating the folders and a fresh record when missing) the file
    // under the application-data folder: Volthamn/Nav/nav.map. A file of
    // another size is left untouched and the link stays closed. True when a
    // mapping is open.
    bool open(const juce::File& appData);

    // The mapped record, or nullptr while closed.
    const uint8_t* record() const;

    static juce::File fileIn(const juce::File& appData);

private:
    std::unique_ptr<juce::MemoryMappedFile> mapping;
};

} // namespace snurk
