#pragma once
// The few places where the instrument meets the operating system: where its
// files live, the clock, the user's language and the default MIDI ports.
// Every answer is derived at the moment of the call; nothing is cached, so a
// changed environment (another HOME, another locale) is seen at once.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace snurk {

// The user's application-data folder (Windows: %APPDATA%; Linux: the XDG
// config folder, $XDG_CONFIG_HOME or else ~/.config unless user-dirs.dirs
// says otherwise; macOS: ~/Library). It need not exist.
juce::File appDataFolder();

// The folder for temporary files (TMPDIR or /tmp on Linux).
juce::File temporaryFolder();

// Wall-clock time in milliseconds since 1970-01-01 00:00 UTC.
int64_t wallClockMillis();

// The ISO 639 code of the user's default language in lower case ("sv",
// "en", "de"...); "en" when the system gives nothing usable. The process's
// C locale is the same after the call as before it.
juce::String userLanguage();

// The system's default MIDI input, opened with `callback` but not started,
// and the default MIDI output; nullptr when there is no such device or it
// cannot be opened.
std::unique_ptr<juce::MidiInput> openDefaultMidiInput(juce::MidiInputCallback* callback);
std::unique_ptr<juce::MidiOutput> openDefaultMidiOutput();

// The file `fileName` directly inside `folder`, or File() when the name could
// point anywhere else (a separator, ".", "..", or a name File::getChildFile
// would take for a path of its own, such as one starting with '~').
juce::File fileInFolder(const juce::File& folder, const juce::String& fileName);

// A name that is taken: a file, a folder, or a link, even one that points
// nowhere (writing through it would create its target, wherever that is).
bool isTaken(const juce::File& file);

// name + extension inside `folder`, else name + " (2)" + extension, " (3)"
// and so on: the first that is not taken. A name that already ends in a
// bracketed number counts on from it. File() when the name is not a plain
// file name.
juce::File freeChildFile(const juce::File& folder, const juce::String& name, const juce::String& extension);

// Creates `file`, which must not exist yet (not even as a link), and writes
// `size` bytes into it. False when the file already existed or the write
// failed; a failed write removes what it left.
bool writeNewFile(const juce::File& file, const void* data, size_t size);

} // namespace snurk
