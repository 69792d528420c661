#pragma once
// The few places where the instrument meets the operating system: where its
// files live, the clock, the user's language and the default MIDI ports.
// Every answer is derived at the moment of the call; nothing is cached, so a
// changed environment (another HOME, another locale) is seen at once.
//
// What is the same everywhere is in Platform.cpp; what differs between the
// systems is in PlatformLinux.cpp and PlatformWindows.cpp, one of which the
// build compiles.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace snurk {

// The user's application-data folder (Windows: the shell folder
// CSIDL_APPDATA, %APPDATA%, created when missing; Linux: the XDG config
// folder, $XDG_CONFIG_HOME or else ~/.config unless user-dirs.dirs says
// otherwise). It need not exist. File() when the system names none: then
// nothing is read or written there.
juce::File appDataFolder();

// appDataFolder() / "Volthamn" / `parts`...: where the Volthamn instruments
// keep their files. File() when there is no application-data folder.
juce::File volthamnFile(std::initializer_list<const char*> parts);

// The folder for temporary files (TMPDIR or /tmp on Linux, GetTempPath on
// Windows).
juce::File temporaryFolder();

// Wall-clock time in milliseconds since 1970-01-01 00:00 UTC.
int64_t wallClockMillis();

// The ISO 639 code of the user's default language in lower case ("sv",
// "en", "de"...): on Windows what GetLocaleInfoW gives for the user's
// default locale, on Linux the environment's locale. "en" when the system
// gives nothing usable. The process's C locale is the same after the call as
// before it.
juce::String userLanguage();

// The system's default MIDI input, opened with `callback` but not started,
// and the default MIDI output; nullptr when there is no such device or it
// cannot be opened.
std::unique_ptr<juce::MidiInput> openDefaultMidiInput(juce::MidiInputCallback* callback);
std::unique_ptr<juce::MidiOutput> openDefaultMidiOutput();

// The file `fileName` directly inside `folder`, or File() when the name could
// point anywhere else (a separator, ".", "..", a name File::getChildFile
// would take for a path of its own, such as one starting with '~', or one
// the system takes for something else: on Windows a drive or stream's colon,
// a device name such as "CON" or "nul.txt", a trailing dot or space).
juce::File fileInFolder(const juce::File& folder, const juce::String& fileName);

// Whether the system takes `fileName` (no separators in it) for a file of
// that name in whatever folder it is joined to.
bool isPlainFileName(const juce::String& fileName);

// The names of the plain files directly inside `folder` that end in
// `suffix` (compared as written, case included), in the order the system
// lists them: no folders, no links (not even to a file), no devices. A name
// the system keeps as bytes that are not UTF-8 (another system's, another
// program's) is never made a text: an empty one stands in its place, so
// the names after it keep their positions. Empty when the folder cannot be
// read.
juce::StringArray plainFileNamesIn(const juce::File& folder, const juce::String& suffix);

// A name that is taken: a file, a folder, or a link, even one that points
// nowhere (writing through it would create its target, wherever that is).
bool isTaken(const juce::File& file);

// name + extension inside `folder`, else name + " (2)" + extension, " (3)"
// and so on: the first that is not taken. A name that already ends in a
// bracketed number counts on from it. File() when the name is not a plain
// file name.
juce::File freeChildFile(const juce::File& folder, const juce::String& name, const juce::String& extension);

// Creates `file`, which must not exist yet (not even as a link), and writes
// `size` bytes into it; with `flushed` they are on the disk when it returns.
// False when the file already existed or the write failed; a failed write
// removes what it left.
bool writeNewFile(const juce::File& file, const void* data, size_t size, bool flushed = false);

// Moves the file `from` to the name `to` in one step, taking the place of
// whatever is there (a link there is replaced itself, never followed).
bool moveReplacing(const juce::File& from, const juce::File& to);

// Replaces what `file` holds with `size` bytes, all or nothing: they are
// written (and flushed to the disk) into a new file beside it, which then
// takes its place in one step. A link named `file` is replaced itself, never
// followed. False when anything failed: the old file is then as it was and
// nothing is left beside it.
bool replaceFileContents(const juce::File& file, const void* data, size_t size);

// Gives the file `from` the name `to` (in the same folder), never over a
// name that is taken: false when `to` exists (or came into being meanwhile)
// or the rename failed; nothing changes then. A name that differs only in
// case is the same file's on Windows, and the rename changes its case.
bool renameWithoutReplacing(const juce::File& from, const juce::File& to);

} // namespace snurk
