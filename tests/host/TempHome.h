#pragma once
// Environment for tests: a variable set for a scope, and a fresh home folder
// for as long as the object lives.
//
// On Linux the home is a new folder that HOME and XDG_CONFIG_HOME name; the
// previous values come back and the folder is removed at the end.
//
// On Windows the application-data folder is the shell's, which no variable
// moves. The Windows test programs run under Wine, each process as a user of
// its own in the build folder's prefix (the build's wine-run), so the
// process's profile is its home: the instrument's folder in it is emptied at
// the start and the end. A profile that is not such a test user's is never
// touched: the test program stops instead.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <stdlib.h>
#include <windows.h>
#include <shlobj.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace snurk::test {

class ScopedVariable {
public:
    ScopedVariable(const char* variableName, const std::string& value) : name(variableName)
    {
        if (const char* old = std::getenv(name)) {
            hadValue = true;
            oldValue = old;
        }
        set(value.c_str());
    }
    ~ScopedVariable() { set(hadValue ? oldValue.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const char* value)
    {
#if defined(_WIN32)
        _putenv_s(name, value != nullptr ? value : "");   // an empty value removes it
#else
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
#endif
    }

    const char* name;
    bool hadValue = false;
    std::string oldValue;
};

// The name every Windows test user's profile starts with (wine-run gives it).
inline constexpr const char* kWindowsTestUserPrefix = "snurk-test-";

class TempHome {
public:
    TempHome()
    {
#if defined(_WIN32)
        // the shell's folder, as the instrument finds it (the process's
        // USERPROFILE can be another user's under a running wineserver)
        wchar_t appData[MAX_PATH] {};
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
        const std::filesystem::path roaming(appData);
        const auto profile = roaming.parent_path().parent_path();
        if (roaming.filename() != "Roaming" || profile.filename().string().rfind(kWindowsTestUserPrefix, 0) != 0) {
            std::fprintf(stderr, "not a test user's profile (%s): run the test programs through the build's wine-run\n",
                         roaming.string().c_str());
            std::abort();
        }
        path = profile.string();
        ownFolder = roaming / "Volthamn";
        empty();
#else
        char pattern[] = "/tmp/snurk-home-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path = made;
            ownFolder = path;
            home = std::make_unique<ScopedVariable>("HOME", path);
            config = std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", path + "/.config");
        }
#endif
    }

    ~TempHome()
    {
        config.reset();
        home.reset();
        empty();
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string path;

private:
    void empty()
    {
        std::error_code ignored;
        if (!ownFolder.empty())
            std::filesystem::remove_all(ownFolder, ignored);
    }

    std::filesystem::path ownFolder;   // what the end removes
    std::unique_ptr<ScopedVariable> home, config;
};

#if !defined(_WIN32)
// A folder read-only for a scope: nothing can be made, renamed or removed in
// it. The permission bits alone stop no root (a container's CI runs as one),
// so there the process's effective user becomes an ordinary one for the
// scope, with the way from `home` to the folder open to it.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const std::string& folder, const std::string& home) : path(folder)
    {
        ::chmod(path.c_str(), 0555);
        if (::geteuid() != 0)
            return;
        const std::filesystem::path top = std::filesystem::path(home).parent_path();
        for (auto d = std::filesystem::path(path).parent_path(); !d.empty() && d != top && d != d.parent_path();
             d = d.parent_path())
            ::chmod(d.c_str(), 0755);
        dropped = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (dropped)
            (void) ::seteuid(0);
        ::chmod(path.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // false when the folder could not be made read-only for this process
    bool holds() const { return ::geteuid() != 0; }

private:
    std::string path;
    bool dropped = false;
};
#endif

} // namespace snurk::test
