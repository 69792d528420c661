#pragma once
// What every fuzz target shares: the framework started once, a home folder of
// the run's own, the per-input time limit and the checks a fuzzed input must
// pass beyond not crashing. A failed check prints what failed and aborts, so
// libFuzzer keeps the input as a crash.

#include "processor/SnurkProcessor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace snurk::fuzz {

[[noreturn]] void fail(const std::string& what);

#define SNURK_FUZZ_CHECK(condition, what) \
    do {                                  \
        if (!(condition))                 \
            ::snurk::fuzz::fail(what);    \
    } while (false)

// The framework's message manager and a fresh home (HOME, XDG_CONFIG_HOME)
// for the whole run; the home's path. Call at the start of every input.
const std::string& startOnce();

// An input may take at most this much of the thread's CPU time (the
// machine's load does not count against it).
constexpr double kInputLimitMs = 100.0;

class InputClock {
public:
    InputClock();
    ~InputClock();
    InputClock(const InputClock&) = delete;
    InputClock& operator=(const InputClock&) = delete;

private:
    double start;
};

// The instrument the targets share, created once (not prepared to play).
// reset() gives it the default state of a freshly created one, memory slots
// and controller map included, so that no input depends on the one before;
// it loads that state only when the last input left the instrument in
// another (checkState tells).
SnurkProcessor& instrument();
void reset(SnurkProcessor& processor);

// After an input: every parameter in its range (checkParameters) and the
// saved state's round trip (checkStateRoundTrip), when the input left the
// instrument in a state other than the default one.
void checkState(SnurkProcessor& processor);

// Every parameter, as the host and as the engine see it, finite and inside
// its own range.
void checkParameters(SnurkProcessor& processor);

// What the instrument saves loads back to the same values and saves again
// to the same bytes.
void checkStateRoundTrip(SnurkProcessor& processor);

std::vector<uint8_t> savedState(SnurkProcessor& processor);

// "" when equal, else where two saved states first differ, with the bytes
// around it (printable, others as \xNN)
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// Writes the bytes as the file at path: a new file only when `fresh` (false
// when one is there), else created or replaced.
bool writeFile(const std::string& path, const uint8_t* data, size_t size, bool fresh = false);

// every note-on closed by a note-off of the same key and channel
struct NoteEvent {
    uint8_t bytes[3];
};
void checkNotesClosed(const std::vector<NoteEvent>& events);

} // namespace snurk::fuzz
