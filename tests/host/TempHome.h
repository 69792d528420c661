#pragma once
// A fresh home folder for the process (HOME and XDG_CONFIG_HOME), removed
// again at the end.

#include <cstdlib>
#include <string>

#include <ftw.h>
#include <unistd.h>

namespace snurk::test {

class TempHome {
public:
    TempHome()
    {
        char pattern[] = "/tmp/snurk-home-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path = made;
            setenv("HOME", path.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (path + "/.config").c_str(), 1);
        }
    }

    ~TempHome()
    {
        if (!path.empty())
            nftw(path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }

    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string path;
};

} // namespace snurk::test
