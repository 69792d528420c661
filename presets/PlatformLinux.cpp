// The operating-system services that differ on Linux: the XDG folders, the
// locale's language, folder listings that take only UTF-8 names, exclusive
// file creation and renames that never replace.

#include "presets/Platform.h"
#include "processor/StateText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // the XDG base directory rule: $XDG_CONFIG_HOME when it is an absolute
    // path, else JUCE's answer (~/.config unless user-dirs.dirs says
    // otherwise; it never reads the variable)
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        return juce::File(juce::String::fromUTF8(config));
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory);
}

juce::String userLanguage()
{
    auto code = isoCodeOf(reportedLanguage());
    if (code.isEmpty())
        code = environmentLanguage();
    return code.isNotEmpty() ? code : juce::String("en");
}

bool isPlainFileName(const juce::String&) { return true; }   // every name without a slash

juce::StringArray plainFileNamesIn(const juce::File& folder, const juce::String& suffix)
{
    // readdir's bytes are looked at before any of them becomes a text:
    // JUCE's own listing makes a text of every name it matches
    juce::StringArray names;
    if (folder == juce::File())
        return names;
    DIR* const dir = ::opendir(folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return names;
    const std::string ending = suffix.toStdString();
    while (const dirent* e = ::readdir(dir)) {
        const size_t length = std::strlen(e->d_name);
        if (length < ending.size() || std::memcmp(e->d_name + length - ending.size(), ending.data(), ending.size()) != 0)
            continue;
        // the entry itself, never what a link leads to; file systems that
        // leave the type out of the listing are asked for it
        bool plain = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN) {
            struct stat info {};
            plain = ::fstatat(::dirfd(dir), e->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        if (!plain)
            continue;
        names.add(isStrictUtf8(e->d_name, length) ? juce::String::fromUTF8(e->d_name, int(length)) : juce::String());
    }
    ::closedir(dir);
    return names;
}

bool writeNewFile(const juce::File& file, const void* data, size_t size, bool flushed)
{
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
    if (flushed)
        written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        file.deleteFile();
    return written;
}

bool moveReplacing(const juce::File& from, const juce::File& to)
{
    // rename takes the place of the name itself: a link there is replaced,
    // its target left alone
    return ::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

bool renameWithoutReplacing(const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toRawUTF8();
    const auto target = to.getFullPathName().toRawUTF8();
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // a file system without the flag: a hard link is made only where no name
    // is, then the old name goes
    if (::link(source, target) != 0)
        return false;
    if (::unlink(source) != 0) {
        ::unlink(target);
        return false;
    }
    return true;
}

} // namespace snurk
