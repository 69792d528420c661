// The operating-system services that are the same on every system, on top of
// JUCE. What differs is in PlatformLinux.cpp and PlatformWindows.cpp.

#include "presets/Platform.h"

namespace snurk {

juce::File volthamnFile(std::initializer_list<const char*> parts)
{
    const juce::File appData = appDataFolder();
    if (appData == juce::File())
        return {};
    juce::File file = appData.getChildFile("Volthamn");
    for (const char* part : parts)
        file = file.getChildFile(part);
    return file;
}

juce::File temporaryFolder() { return juce::File::getSpecialLocation(juce::File::tempDirectory); }

int64_t wallClockMillis() { return juce::Time::currentTimeMillis(); }

std::unique_ptr<juce::MidiInput> openDefaultMidiInput(juce::MidiInputCallback* callback)
{
    if (callback == nullptr)
        return nullptr;
    const auto device = juce::MidiInput::getDefaultDevice();
    if (device.identifier.isEmpty())
        return nullptr;
    return juce::MidiInput::openDevice(device.identifier, callback);
}

std::unique_ptr<juce::MidiOutput> openDefaultMidiOutput()
{
    const auto device = juce::MidiOutput::getDefaultDevice();
    if (device.identifier.isEmpty())
        return nullptr;
    return juce::MidiOutput::openDevice(device.identifier);
}

// The file `fileName` directly inside `folder`, or File() when the name could
// point anywhere else. File::getChildFile is not used on purpose: it takes a
// name that starts with '~' (or, on Windows, one with a drive letter) as a
// path of its own, and it resolves "." and "..".
juce::File fileInFolder(const juce::File& folder, const juce::String& fileName)
{
    if (folder == juce::File() || fileName.isEmpty() || fileName == "." || fileName == ".."
        || fileName.containsAnyOf("/\\") || !isPlainFileName(fileName))
        return {};
    const juce::File file(folder.getFullPathName() + juce::File::getSeparatorString() + fileName);
    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};
    return file;
}

bool isTaken(const juce::File& file) { return file.exists() || file.isSymbolicLink(); }

juce::File freeChildFile(const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    const auto first = fileInFolder(folder, name + extension);
    if (first == juce::File() || !isTaken(first))
        return first;

    int number = 1;
    auto prefix = name;
    const int open = prefix.lastIndexOfChar('(');
    const int close = prefix.lastIndexOfChar(')');
    if (prefix.endsWithChar(')') && open > 0 && close > open
        && prefix.substring(open + 1, close).containsOnly("0123456789") && close - open - 1 <= 6) {
        number = prefix.substring(open + 1, close).getIntValue();
        prefix = prefix.substring(0, open).trimEnd();
    }

    for (int attempt = 0; attempt < 100000; ++attempt) {
        const auto candidate = fileInFolder(folder, prefix + " (" + juce::String(++number) + ")" + extension);
        if (candidate == juce::File() || !isTaken(candidate))
            return candidate;
    }
    return {};
}

bool replaceFileContents(const juce::File& file, const void* data, size_t size)
{
    // the new contents first go to a free name beside it: hidden, and not a
    // name any listing of the folder's entries takes up
    const auto fresh = freeChildFile(file.getParentDirectory(), "." + file.getFileName(), ".saving");
    if (fresh == juce::File() || !writeNewFile(fresh, data, size, true))
        return false;
    if (!moveReplacing(fresh, file)) {
        fresh.deleteFile();
        return false;
    }
    return true;
}

} // namespace snurk
