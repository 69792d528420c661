/*
 * Gives the fuzz targets one instrument to share, and the checks that end the process when a rule
 * is broken. The instrument is built on first use, in a home folder of its own, and its saved
 * state is kept as the default. Between inputs that state is loaded again, but just when
 * checkState() has seen another one. A target that changes the state therefore has to call
 * checkState() before the next reset(). The state checks build on each other: save, load, compare
 * the values, save again, compare the bytes.
 */
#include "FuzzSupport.h"

#include "host/TempHome.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <map>
#include <memory>

namespace snurk::fuzz {

namespace {

double threadCpuMs()
{
    // The thread's CPU time leaves out waiting and the work of other threads, so a busy machine
    // does not fail an input. 2 s and 500000000 ns give 2500.0.
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// The framework is started and never shut down: its own objects go at exit
// in an order of their own. The home folder is removed at exit.
struct Run {
    Run() { juce::initialiseJuce_GUI(); }
    // A member, so it is made before the constructor's body runs: the temporary home is there when
    // JUCE starts.
    test::TempHome home;
};

} // namespace

void fail(const std::string& what)
{
    std::fprintf(stderr, "\n==fuzz check failed== %s\n", what.c_str());
    std::fflush(stderr);
    // Nothing is thrown and no static object is destroyed here, so the message has to be out
    // before this.
    std::abort();
}

const std::string& startOnce()
{
    static Run run;
    return run.home.path;
}

InputClock::InputClock() : start(threadCpuMs()) {}

InputClock::~InputClock()
{
    // Whatever ran in the clock's scope counts, a target's own checks included. The clock must end
    // on the thread that made it, as the time is that thread's.
    const double spent = threadCpuMs() - start;
    if (spent > kInputLimitMs)
        fail("the input took " + std::to_string(spent) + " ms of CPU time (the limit is "
             + std::to_string(kInputLimitMs) + " ms)");
}

namespace {
std::vector<uint8_t>& defaultState()
{
    // Empty until instrument() has filled it.
    static std::vector<uint8_t> state;
    return state;
}
} // namespace

SnurkProcessor& instrument()
{
    // Comes before the processor is made, which needs JUCE running. The processor is never
    // deleted.
    startOnce();
    static SnurkProcessor* processor = [] {
        auto* p = new SnurkProcessor();
        defaultState() = savedState(*p);
        checkParameters(*p);
        checkStateRoundTrip(*p);
        return p;
    }();
    return *processor;
}

namespace {
// True means reset() has nothing to load; checkState() clears it.
bool atDefault = true;
}

void reset(SnurkProcessor& processor)
{
    if (atDefault)
        return;
    const auto& state = defaultState();
    processor.setStateInformation(state.data(), int(state.size()));
    atDefault = true;
}

void checkState(SnurkProcessor& processor)
{
    const auto saved = savedState(processor);
    if (saved == defaultState())
        return;   // (the default state's own round trip is checked at the start)
    atDefault = false;
    checkParameters(processor);
    checkStateRoundTrip(processor);
}

std::vector<uint8_t> savedState(SnurkProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    // Copies the bytes out, as the block ends with this function.
    return { bytes, bytes + block.getSize() };
}

void checkParameters(SnurkProcessor& processor)
{
    for (auto* parameter : processor.getParameters()) {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (p == nullptr)
            continue;
        const auto id = p->getParameterID();
        const float normalised = p->getValue();
        SNURK_FUZZ_CHECK(std::isfinite(normalised) && normalised >= 0.0f && normalised <= 1.0f,
                         "parameter " + id.toStdString() + " at " + std::to_string(normalised) + " (normalised)");
        const auto& range = p->getNormalisableRange();
        // Ordered here, so a range whose start lies above its end is checked as well.
        const float low = std::min(range.start, range.end), high = std::max(range.start, range.end);
        const auto* raw = processor.parameters().getRawParameterValue(id);
        SNURK_FUZZ_CHECK(raw != nullptr, "parameter " + id.toStdString() + " has no value for the engine");
        const float value = raw->load();
        SNURK_FUZZ_CHECK(std::isfinite(value) && value >= low && value <= high,
                         "parameter " + id.toStdString() + " at " + std::to_string(value) + ", outside "
                             + std::to_string(low) + " ... " + std::to_string(high));
    }
}

std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a == b)
        return {};
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    auto around = [at](const std::vector<uint8_t>& bytes) {
        std::string text;
        // Up to 40 bytes before the difference and 40 from it on: at 100 that is 60 to 139, at 10
        // it is 0 to 49. The test keeps the unsigned subtraction from wrapping below zero.
        for (size_t i = at > 40 ? at - 40 : 0; i < std::min(bytes.size(), at + 40); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", bytes[i]);
            text += bytes[i] >= 32 && bytes[i] < 127 ? std::string(1, char(bytes[i])) : std::string(hex);
        }
        return text;
    };
    return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " / " + std::to_string(b.size())
           + ":\n  " + around(a) + "\n  " + around(b);
}

void checkStateRoundTrip(SnurkProcessor& processor)
{
    auto& parameters = processor.getParameters();
    auto values = [&parameters] {
        std::vector<float> held;
        held.reserve(size_t(parameters.size()));
        for (auto* p : parameters)
            held.push_back(p->getValue());
        return held;
    };
    const auto before = values();
    const int preset = processor.currentPresetIndex.load();
    const auto saved = savedState(processor);
    processor.setStateInformation(saved.data(), int(saved.size()));
    const auto after = values();
    auto exact = [](float v) { return juce::String(double(v), 9).toStdString(); };
    // Compared exactly, and before the bytes, so that a failure names the parameter.
    for (size_t i = 0; i < before.size(); ++i) {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[int(i)]);
        SNURK_FUZZ_CHECK(after[i] == before[i], "parameter " + (p != nullptr ? p->getParameterID() : juce::String(int(i))).toStdString()
                                                    + " was " + exact(before[i]) + " (normalised), loads back as "
                                                    + exact(after[i]));
    }
    SNURK_FUZZ_CHECK(processor.currentPresetIndex.load() == preset, "the current preset does not load back");
    const auto again = savedState(processor);
    SNURK_FUZZ_CHECK(again == saved, "a loaded state saves to other bytes, " + firstDifference(saved, again));
}

bool writeFile(const std::string& path, const uint8_t* data, size_t size, bool fresh)
{
    // With `fresh` an existing file makes this fail, which is how a caller learns that a name is
    // taken.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (fresh ? O_EXCL : O_TRUNC), 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // write() may take fewer bytes than asked, so it goes on from there. With size 0 `data` is not
    // touched and the file stays empty.
    for (size_t done = 0; done < size && ok;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        ok = n > 0;
        done += n > 0 ? size_t(n) : 0;
    }
    // Closed first, so the descriptor is released after a failed write too.
    return ::close(fd) == 0 && ok;
}

void checkNotesClosed(const std::vector<NoteEvent>& events)
{
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& e : events) {
        const int kind = e.bytes[0] & 0xF0;
        const auto key = std::make_pair(e.bytes[0] & 15, int(e.bytes[1]));
        if (kind == 0x90 && e.bytes[2] > 0)
            ++sounding[key];
        else if ((kind == 0x80 || kind == 0x90) && sounding[key] > 0)
            --sounding[key];
    }
    for (const auto& [key, n] : sounding)
        SNURK_FUZZ_CHECK(n == 0, "note " + std::to_string(key.second) + " on channel " + std::to_string(key.first + 1)
                                     + " left sounding");
}

} // namespace snurk::fuzz
