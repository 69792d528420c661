#pragma once
// Environment for tests: a variable set for a scope, and a fresh home folder
// (HOME and XDG_CONFIG_HOME) for as long as the object lives. The previous
// values come back and the folder is removed at the end.

#include <cstdlib>
#include <memory>
#include <string>

#include <ftw.h>
#include <unistd.h>

namespace snurk::test {

class ScopedVariable {
public:
    ScopedVariable(const char* variableName, const std::string& value) : name(variableName)
    {
        if (const char* old = std::getenv(name)) {
            hadValue = true;
            oldValue = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (hadValue)
            ::setenv(name, oldValue.c_str(), 1);
        else
            ::unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    bool hadValue = false;
    std::string oldValue;
};

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/snurk-home-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path = made;
            home = std::make_unique<ScopedVariable>("HOME", path);
            config = std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", path + "/.config");
        }
    }

    ~TempHome()
    {
        config.reset();
        home.reset();
        if (!path.empty())
            nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string path;

private:
    std::unique_ptr<ScopedVariable> home, config;
};

} // namespace snurk::test
