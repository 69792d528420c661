// snurk-nav-publish: plays the part of a song engine on the same computer,
// publishing a section and a level in the shared "nav.map" record, so that
// SNURK-DEMO's NAV link can be tried and tested without the sibling
// instruments.

#include "presets/NavLink.h"
#include "presets/NavMap.h"
#include "presets/Platform.h"

#include <juce_core/juce_core.h>

#include <iostream>
#include <string>

namespace {

// The defaults and ranges in this text are written out by hand; the variables and conditions in
// main must be changed together with them.
const char* kUsage =
    "usage: snurk-nav-publish [options]\n"
    "Writes NAV1 records into the shared song-section file, as a song engine does.\n"
    "\n"
    "  --section N     1 INTRO, 2 BUILD, 3 DROP, 4 BREAK, 5 LIFT, 6 OUTRO (default 3)\n"
    "  --level X       level 0 to 1 (default 0.5)\n"
    "  --seconds S     keep publishing for S seconds, refreshing every 100 ms (default 10)\n"
    "  --file PATH     the record to write (default: the application-data folder's\n"
    "                  Volthamn/Nav/nav.map, created when missing)\n"
    "  --help          show this text\n";

// The whole text has to be a number: for "0.5x" strtod stops at the x, which is not the
// terminator. Empty text needs its own test, since there strtod stops at the terminator at once.
// Words such as "nan" do get through, and it is the callers' range comparisons that turn them
// down.
bool number(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

} // namespace

// Returns 0 when done, 2 for a bad command line and 1 when the record cannot be created or mapped
// or has the wrong size.
int main(int argc, char** argv)
{
    double section = 3, level = 0.5, seconds = 10;
    juce::File file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        // Apart from --help, which is handled before this, options come in pairs with their value.
        if (i + 1 >= argc) {
            std::cerr << "snurk-nav-publish: " << a << " needs a value (see --help)\n";
            return 2;
        }
        const std::string v = argv[++i];
        double x = 0;
        // The range is tested before int(x), so the conversion stays within int; 2.5 fails because
        // int(2.5) is 2. A known option with a bad value falls through to the last else and shares
        // the message for unknown options.
        if (a == "--section" && number(v, x) && x >= 1 && x <= 6 && x == int(x))
            section = x;
        else if (a == "--level" && number(v, x) && x >= 0 && x <= 1)
            level = x;
        else if (a == "--seconds" && number(v, x) && x >= 0 && x <= 86400)
            seconds = x;
        else if (a == "--file")
            file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(v));
        else {
            std::cerr << "snurk-nav-publish: bad option or value: " << a << " " << v << " (see --help)\n";
            return 2;
        }
    }

    if (file == juce::File())
        file = snurk::NavMap::fileIn(snurk::appDataFolder());
    // Only a missing file gets the initial record. One that exists is kept, as other programs may
    // be using it.
    if (!file.exists()) {
        uint8_t fresh[snurk::kNavRecordSize];
        snurk::initialNavRecord(fresh);
        if (!file.getParentDirectory().createDirectory() || !file.replaceWithData(fresh, sizeof fresh)) {
            std::cerr << "snurk-nav-publish: cannot create " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    // Checked before mapping, because publishing writes through a bare pointer that carries no
    // length.
    if (file.getSize() != snurk::kNavRecordSize) {
        std::cerr << "snurk-nav-publish: " << file.getFullPathName() << " is not a 136-byte record\n";
        return 1;
    }
    // The false asks for a non-exclusive mapping, so other processes can map the same file
    // meanwhile.
    juce::MemoryMappedFile map(file, juce::MemoryMappedFile::readWrite, false);
    if (map.getData() == nullptr) {
        std::cerr << "snurk-nav-publish: cannot map " << file.getFullPathName() << "\n";
        return 1;
    }
    auto* record = static_cast<uint8_t*>(map.getData());
    const int64_t until = snurk::wallClockMillis() + int64_t(seconds * 1000.0);
    std::cout << "publishing section " << int(section) << " at level " << level << " to "
              << file.getFullPathName() << "\n";
    // The test comes last, so --seconds 0 still publishes once. Each round passes the current time
    // again, and the program sleeps 100 ms after the final record too.
    do {
        snurk::publishNavRecord(record, int(section), float(level), snurk::wallClockMillis());
        juce::Thread::sleep(100);
    } while (snurk::wallClockMillis() < until);
    return 0;
}
