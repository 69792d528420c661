/*
 * Finds or creates the shared record file, checks its size and magic, and keeps it mapped so that
 * record() can hand out its address.
 */
#include "presets/NavMap.h"

#include "presets/NavLink.h"
#include "presets/Platform.h"

#include <cstring>

namespace snurk {

juce::File NavMap::fileIn(const juce::File& appData)
{
    if (appData == juce::File())
        return {};
    return appData.getChildFile("Volthamn").getChildFile("Nav").getChildFile("nav.map");
}

bool NavMap::open(const juce::File& appData)
{
    if (mapping != nullptr)
        return true;
    const juce::File file = fileIn(appData);
    if (file == juce::File() || !file.getParentDirectory().createDirectory())
        return false;
    if (!file.exists()) {
        // created only if nobody else created it meanwhile
        uint8_t fresh[kNavRecordSize];
        initialNavRecord(fresh);
        // The result can be ignored: if another instance created the file first, the checks below
        // judge that one instead.
        writeNewFile(file, fresh, sizeof fresh);
    }
    if (!file.existsAsFile() || file.getSize() != kNavRecordSize)
        return false;   // missing, or not ours: left as it is
    // Mapped without exclusive access, so that other instances can map the same file.
    auto mapped = std::make_unique<juce::MemoryMappedFile>(file, juce::MemoryMappedFile::readWrite, false);
    if (mapped->getData() == nullptr || mapped->getSize() < size_t(kNavRecordSize))
        return false;
    uint32_t magic = 0;
    std::memcpy(&magic, mapped->getData(), sizeof magic);
    if (magic != kNavMagic)
        return false;
    // Set only after the checks pass, so record() stays null after a failed open() and a later
    // call can try again.
    mapping = std::move(mapped);
    return true;
}

const uint8_t* NavMap::record() const
{
    return mapping != nullptr ? static_cast<const uint8_t*>(mapping->getData()) : nullptr;
}

} // namespace snurk
