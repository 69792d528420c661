// The operating-system services the instrument uses, on top of JUCE.

#include "presets/Platform.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <clocale>
#include <cstdlib>
#include <string>

#if defined(__GLIBC__)
#include <langinfo.h>
#include <locale.h>
#endif

namespace snurk {

namespace {

// "sv", "SV", "sv-SE", "sv_SE.UTF-8", "swe": the two or three letters before
// any region or encoding, in lower case. Anything else (Linux reports names
// such as "Swedish") gives an empty text.
juce::String isoCodeOf(const juce::String& reported)
{
    const auto code = reported.trim()
                          .upToFirstOccurrenceOf("-", false, false)
                          .upToFirstOccurrenceOf("_", false, false)
                          .upToFirstOccurrenceOf(".", false, false)
                          .upToFirstOccurrenceOf("@", false, false);
    if (code.length() < 2 || code.length() > 3
        || !code.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        return {};
    return code.toLowerCase();
}

// JUCE's Linux version switches the whole process to the environment's
// locale and leaves it there, which would change how the C library reads
// and writes numbers everywhere else; the locale is put back afterwards.
juce::String reportedLanguage()
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    const auto reported = juce::SystemStats::getUserLanguage();
    std::setlocale(LC_ALL, saved.c_str());
    return reported;
}

// The language of the locale the environment names, without touching the
// process's own locale.
juce::String environmentLanguage()
{
#if defined(__GLIBC__)
    if (const locale_t loc = newlocale(LC_ADDRESS_MASK, "", locale_t(nullptr))) {
        const auto code = isoCodeOf(juce::String::fromUTF8(nl_langinfo_l(_NL_ADDRESS_LANG_AB, loc)));
        freelocale(loc);
        if (code.isNotEmpty())
            return code;
    }
#endif
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv(name); value != nullptr && *value != 0)
            return isoCodeOf(juce::String::fromUTF8(value));
    return {};
}

} // namespace

juce::File appDataFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // the XDG base directory rule: $XDG_CONFIG_HOME when it is an absolute
    // path, else JUCE's answer (~/.config unless user-dirs.dirs says
    // otherwise; it never reads the variable)
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return juce::File(juce::String::fromUTF8(config));
#endif
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::File temporaryFolder() { return juce::File::getSpecialLocation(juce::File::tempDirectory); }

int64_t wallClockMillis() { return juce::Time::currentTimeMillis(); }

juce::String userLanguage()
{
    auto code = isoCodeOf(reportedLanguage());
    if (code.isEmpty())
        code = environmentLanguage();
    return code.isNotEmpty() ? code : juce::String("en");
}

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
        || fileName.containsAnyOf("/\\"))
        return {};
#if JUCE_WINDOWS
    if (fileName.containsChar(':'))   // a drive letter or an alternate data stream
        return {};
#endif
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


bool writeNewFile(const juce::File& file, const void* data, size_t size)
{
#if JUCE_WINDOWS
    if (isTaken(file) || !file.create().wasOk())
        return false;
    bool written = false;
    {
        juce::FileOutputStream out(file);
        written = out.openedOk() && out.getPosition() == 0 && (size == 0 || out.write(data, size));
        out.flush();
        written = written && out.getStatus().wasOk();
    }
#else
    // exclusive and not through a link: nobody else's file is touched
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = true;
    const auto* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size && written;) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? size_t(n) : 0;
    }
    written = ::close(fd) == 0 && written;
#endif
    if (!written)
        file.deleteFile();
    return written;
}

} // namespace snurk
