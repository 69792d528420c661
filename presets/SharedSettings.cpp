// The shared settings file, one short-lived PropertiesFile per use.

#include "presets/SharedSettings.h"

#include "presets/Platform.h"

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

juce::File sharedSettingsFile()
{
    // on Windows the same file as the options' own; on Linux the XDG folder
    // rather than JUCE's ~/Volthamn
    const auto options = sharedSettingsOptions();
    const auto appData = appDataFolder();
    if (appData == juce::File())
        return {};
    return appData.getChildFile(options.folderName).getChildFile(options.applicationName + options.filenameSuffix);
}

juce::File legacySharedSettingsFile() { return sharedSettingsOptions().getDefaultFile(); }

std::unique_ptr<juce::PropertiesFile> openSharedSettings()
{
    const juce::File file = sharedSettingsFile();
    const juce::File legacy = legacySharedSettingsFile();
    if (file != juce::File() && legacy != juce::File() && legacy != file && !file.exists() && legacy.existsAsFile()
        && file.getParentDirectory().createDirectory())
        legacy.copyFileTo(file);
    return std::make_unique<juce::PropertiesFile>(file, sharedSettingsOptions());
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
    // is not overwritten with only this key; without an application-data
    // folder there is nowhere to write
    if (!settings->isValidFile() || settings->getFile() == juce::File())
        return;
    settings->setValue(key, value);
    if (settings->needsToBeSaved())
        settings->save();
    // closed here; nothing is left to save when it goes
    settings.reset();
}

} // namespace snurk
