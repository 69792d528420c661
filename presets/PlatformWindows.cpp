// The operating-system services that differ on Windows: the shell's
// application-data folder, the user's locale, the names Windows keeps for
// itself, folder listings, exclusive file creation and renames that never
// replace.

#include "presets/Platform.h"

#include <windows.h>
#include <shlobj.h>

namespace snurk {

juce::File appDataFolder()
{
    WCHAR path[MAX_PATH] {};
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK
        || path[0] == 0)
        return {};
    return juce::File(juce::String(path));
}

juce::String userLanguage()
{
    WCHAR name[255] {};
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, 255);
    const auto code = length > 0 ? juce::String(name).trim().toLowerCase() : juce::String();
    return code.isNotEmpty() ? code : juce::String("en");
}

bool isPlainFileName(const juce::String& fileName)
{
    // a drive letter or an alternate data stream, wildcards, characters no
    // Windows name may hold
    if (fileName.containsAnyOf(":*?\"<>|"))
        return false;
    for (auto p = fileName.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 32)
            return false;
    // Windows drops a trailing dot or space: "a." would open "a"
    if (fileName.endsWithChar('.') || fileName.endsWithChar(' '))
        return false;
    // device names open the device, whatever the extension ("nul.snurk")
    const auto stem = fileName.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();
    for (const char* device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" })
        if (stem == device)
            return false;
    if (stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT"))
        && (juce::CharacterFunctions::isDigit(stem[3]) || stem[3] == 0xb9 || stem[3] == 0xb2 || stem[3] == 0xb3))
        return false;
    return true;
}

juce::StringArray plainFileNamesIn(const juce::File& folder, const juce::String& suffix)
{
    // Windows gives names as UTF-16, which JUCE reads safely whatever they
    // hold; JUCE's wildcard ignores case, the suffix here does not
    juce::StringArray names;
    if (folder == juce::File() || !folder.isDirectory())
        return names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*" + suffix, juce::File::findFiles)) {
        const auto& file = entry.getFile();
        if (file.getFileName().endsWith(suffix) && !file.isSymbolicLink())
            names.add(file.getFileName());
    }
    return names;
}

bool writeNewFile(const juce::File& file, const void* data, size_t size, bool flushed)
{
    // exclusive, and not through a link: an existing name, a link's among
    // them, is never opened
    const HANDLE handle = CreateFileW(file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    const auto* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size && written;) {
        const DWORD chunk = DWORD(std::min<size_t>(size - done, 1u << 30));
        DWORD n = 0;
        written = WriteFile(handle, bytes + done, chunk, &n, nullptr) != 0 && n > 0;
        done += n;
    }
    if (flushed)
        written = written && FlushFileBuffers(handle) != 0;
    written = CloseHandle(handle) != 0 && written;
    if (!written)
        file.deleteFile();
    return written;
}

bool moveReplacing(const juce::File& from, const juce::File& to)
{
    return MoveFileExW(from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool renameWithoutReplacing(const juce::File& from, const juce::File& to)
{
    const auto move = [](const juce::File& a, const juce::File& b) {
        // without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken
        return MoveFileExW(a.getFullPathName().toWideCharPointer(), b.getFullPathName().toWideCharPointer(),
                           MOVEFILE_WRITE_THROUGH) != 0;
    };
    if (from != to || from.getFileName() == to.getFileName())
        return move(from, to);
    // only the case differs: the same file, which not every file system
    // renames in one move; it goes by a free name of its own
    const auto between = freeChildFile(from.getParentDirectory(), "." + from.getFileName(), ".renaming");
    if (between == juce::File() || !move(from, between))
        return false;
    if (move(between, to))
        return true;
    move(between, from);
    return false;
}

} // namespace snurk
