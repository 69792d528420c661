// The shared settings file, one short-lived PropertiesFile per use.

#include "presets/SharedSettings.h"

#include "presets/Platform.h"
#include "processor/StateText.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

namespace {

// Whether JUCE reads the file safely and as it is: XML whose text is UTF-8
// (after a byte-order mark, if any), or UTF-16 with its mark, which is
// converted before it is parsed. JUCE's strings keep bytes that are not
// UTF-8 as they are, and its XML reader then steps past the end of its
// text. PropertiesFile's binary forms are not this family's (it writes XML)
// and their reader trusts the count a file gives: such a file belongs to
// another program, and is left alone.
bool textsReadable(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes) || bytes.getSize() < 4)
        return true;
    if (bytes.getSize() >= size_t(std::numeric_limits<int>::max()))
        return false;
    const auto* data = static_cast<const char*>(bytes.getData());
    const auto* u = static_cast<const uint8_t*>(bytes.getData());
    if (std::memcmp(data, "PROP", 4) == 0 || std::memcmp(data, "CPRP", 4) == 0)
        return false;
    // The XML reader also loops for ever on a processing instruction inside
    // an element that text follows: a file with one past its declaration is
    // not read either (no PropertiesFile writes one).
    if ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF)) {
        const auto text = juce::String::createStringFromData(data, int(bytes.getSize())).toStdString();
        return !hasLaterProcessingInstruction(text.data(), text.size());
    }
    // (the text ends at a NUL, as the parser's does)
    const size_t length = std::find(data, data + bytes.getSize(), '\0') - data;
    return isStrictUtf8(data, length) && !hasLaterProcessingInstruction(data, length);
}

// Whether PropertiesFile would write an element of a value's XML with the
// one-line form's missing line break (strlen of a null pointer). JUCE
// indents every element that follows a text and all within it, and writes
// that break in an indented element before an element inside it and
// between its attributes once they are long.
bool writesAMissingLineBreak(const juce::XmlElement& element, bool indented, int depth)
{
    if (depth > 64 || (indented && element.getNumAttributes() > 1))
        return true;
    bool afterText = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement()) {
        if (child->isTextElement()) {
            afterText = true;
            continue;
        }
        if (indented || writesAMissingLineBreak(*child, afterText, depth + 1))
            return true;
        afterText = false;
    }
    return false;
}

// Whether PropertiesFile reads every value of the file without failing: a
// value held as XML is written out as text when the file loads.
bool valuesReadable(const juce::File& file)
{
    const auto doc = juce::parseXMLIfTagMatches(file, "PROPERTIES");
    if (doc == nullptr)
        return true;   // (no XML: nothing of it is read)
    for (auto* value : doc->getChildWithTagNameIterator("VALUE"))
        if (auto* xml = value->getFirstChildElement(); xml != nullptr && !xml->isTextElement()
                                                         && writesAMissingLineBreak(*xml, false, 0))
            return false;
    return true;
}

} // namespace

std::unique_ptr<juce::PropertiesFile> openSharedSettings()
{
    const juce::File file = sharedSettingsFile();
    const juce::File legacy = legacySharedSettingsFile();
    if (file != juce::File() && legacy != juce::File() && legacy != file && !file.exists() && legacy.existsAsFile()
        && file.getParentDirectory().createDirectory())
        legacy.copyFileTo(file);
    // a file whose texts JUCE cannot read is neither read nor written
    if (!textsReadable(file) || !valuesReadable(file))
        return std::make_unique<juce::PropertiesFile>(juce::File(), sharedSettingsOptions());
    return std::make_unique<juce::PropertiesFile>(file, sharedSettingsOptions());
}

juce::String readSharedSetting(const juce::String& key)
{
    const auto settings = openSharedSettings();
    return settings->getValue(key, juce::String());
}

namespace {

// What PropertiesFile calls the parts of its files.
const char* const kFileTag = "PROPERTIES";
const char* const kValueTag = "VALUE";
const char* const kNameAttribute = "name";
const char* const kValueAttribute = "val";

} // namespace

void writeSharedSetting(const juce::String& key, const juce::String& value)
{
    const auto settings = openSharedSettings();
    // a file that did not load (damaged, or half written by another program)
    // is not overwritten with only this key; without an application-data
    // folder there is nowhere to write
    const juce::File file = settings->getFile();
    if (!settings->isValidFile() || file == juce::File() || key.isEmpty())
        return;
    if (settings->containsKey(key) && settings->getValue(key) == value)
        return;

    // An XML file is changed in its one key alone: PropertiesFile, saving
    // it whole, would turn every other program's value that looks like XML
    // into the XML it finds in it (and lose the rest).
    std::unique_ptr<juce::XmlElement> doc;
    if (file.existsAsFile())
        doc = juce::parseXMLIfTagMatches(file, kFileTag);
    else
        doc = std::make_unique<juce::XmlElement>(kFileTag);
    if (doc == nullptr || !file.getParentDirectory().createDirectory())
        return;
    bool found = false;
    for (auto* e : doc->getChildWithTagNameIterator(kValueTag)) {
        if (e->getStringAttribute(kNameAttribute) != key)
            continue;
        // (each one the key has, as the last one read is the one that counts)
        e->deleteAllChildElements();
        e->setAttribute(kValueAttribute, value);
        found = true;
    }
    if (!found) {
        auto* e = doc->createNewChildElement(kValueTag);
        e->setAttribute(kNameAttribute, key);
        e->setAttribute(kValueAttribute, value);
    }

    // The framework's XML does not write back everything it reads as it
    // read it (characters XML does not allow, say): the file is written only
    // when it reads back with this key changed and every other as it was,
    // else the choice lasts for the running process.
    const auto text = doc->toString();
    const auto written = juce::parseXML(text);
    if (written == nullptr)
        return;
    juce::StringPairArray after(false);   // (keys are case-sensitive, as the options say)
    for (auto* e : written->getChildWithTagNameIterator(kValueTag)) {
        const auto name = e->getStringAttribute(kNameAttribute);
        if (auto* xml = e->getFirstChildElement(); xml != nullptr && !xml->isTextElement()
                                                   && writesAMissingLineBreak(*xml, false, 0))
            return;
        if (name.isNotEmpty())
            after.set(name, e->getFirstChildElement() != nullptr
                                ? e->getFirstChildElement()->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                : e->getStringAttribute(kValueAttribute));
    }
    auto expected = settings->getAllProperties();
    expected.set(key, value);
    if (after.size() != expected.size())
        return;
    for (int i = 0; i < expected.size(); ++i) {
        const auto name = expected.getAllKeys()[i];
        if (!after.containsKey(name) || after[name] != expected.getAllValues()[i])
            return;
    }
    const auto bytes = text.toStdString();
    replaceFileContents(file, bytes.data(), bytes.size());
}

} // namespace snurk
