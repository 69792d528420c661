// The shared settings file, one short-lived PropertiesFile per use.

#include "presets/SharedSettings.h"

namespace snurk {

juce::PropertiesFile::Options sharedSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KRANHUSET";
    options.filenameSuffix = ".settings";
    options.folderName = "Volthamn";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<juce::PropertiesFile> openSharedSettings()
{
    return std::make_unique<juce::PropertiesFile>(sharedSettingsOptions());
}

juce::String readSharedSetting(const juce::String& key)
{
    const auto settings = openSharedSettings();
    return settings->getValue(key, juce::String());
}

void writeSharedSetting(const juce::String& key, const juce::String& value)
{
    auto settings = openSharedSettings();
    // a file that did not load (damaged, or half written by another program)
    // is not overwritten with only this key
    if (!settings->isValidFile())
        return;
    settings->setValue(key, value);
    if (settings->needsToBeSaved())
        settings->save();
    // closed here; nothing is left to save when it goes
    settings.reset();
}

} // namespace snurk
