#pragma once
// The settings file the Volthamn instruments share ("KRANHUSET.settings").
// There is no long-lived settings object: every use opens the file, reads or
// writes one value and closes it, so another process's last save is always
// what the next use sees. Keys written by other programs are left as they are.

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace snurk {

// The options the file is opened with.
juce::PropertiesFile::Options sharedSettingsOptions();

// Where the file lives: beside the instrument's other files, in the
// application-data folder (appDataFolder) under "Volthamn". On Windows that
// is where the options place it (%APPDATA%\Volthamn); on Linux it is the XDG
// config folder. File() when there is no application-data folder.
juce::File sharedSettingsFile();

// Where the options alone place it (on Linux ~/Volthamn, on Windows the
// same file): a file there from an earlier version is copied to the new
// place, once, when no file is there yet.
juce::File legacySharedSettingsFile();

// A fresh PropertiesFile on the shared file, loaded from disk; on File()
// and empty when the file's texts are not UTF-8 (JUCE would not read them
// within their bounds or as they are): that file is neither read nor written.
std::unique_ptr<juce::PropertiesFile> openSharedSettings();

// The value of `key`, or an empty text when the file or the key is missing.
juce::String readSharedSetting(const juce::String& key);

// Sets `key` and saves at once when that changed the file, in the form the
// file is in (XML or one of PropertiesFile's binary forms): in an XML file
// only that key's entry changes, every other key's stays exactly as it was.
// A failed save is not reported.
void writeSharedSetting(const juce::String& key, const juce::String& value);

} // namespace snurk
