// Instructions per sample inside processBlock, counted by valgrind's
// callgrind rather than timed, so the count is the same on every machine and
// however busy it is.
//
//   snurk_instructions run PATCH BLOCKS   plays BLOCKS blocks of 512 samples
//   snurk_instructions measure            runs itself under callgrind for
//                                         every patch and checks the bars
//
// Two runs of different lengths are counted and their difference divided by
// the difference in samples: what a block costs in steady play, without the
// processor's construction, preparation and first blocks.

#include "Patches.h"

#include "../tests/host/TempHome.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Patch {
    const char* name;
    double bar;          // most instructions per sample
    void (*apply)(SnurkProcessor&);
    bool playing;
};

const Patch kPatches[] = {
    { "idle", 4.0, nullptr, false },
    { "default", 8.0, nullptr, true },
    { "heavy", 60.0, snurk::bench::heavyPatch, true },
};

const Patch* findPatch(const char* name)
{
    for (const auto& p : kPatches)
        if (std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

int run(const Patch& patch, int blocks)
{
    snurk::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    SnurkProcessor p;
    if (patch.apply != nullptr)
        patch.apply(p);
    snurk::bench::PlayingHost host(p, patch.playing);
    for (int b = 0; b < blocks; ++b)
        host.block();
    return 0;
}

// The instructions callgrind counted inside processBlock for one run, or -1.
long long countedInstructions(const std::string& self, const Patch& patch, int blocks, const std::string& folder)
{
    const std::string out = folder + "/callgrind." + patch.name + "." + std::to_string(blocks);
    const std::string command = "valgrind --tool=callgrind '--callgrind-out-file=" + out + "'"
                                + " '--toggle-collect=SnurkProcessor::processBlock(*' '" + self + "' run "
                                + patch.name + " " + std::to_string(blocks) + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return -1;
    std::ifstream file(out);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            return std::atoll(line.c_str() + line.find(':') + 1);
    return -1;
}

int measure(const std::string& self)
{
    char pattern[] = "/tmp/snurk-callgrind-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return 2;
    constexpr int kShort = 100, kLong = 400;
    constexpr double kSamples = double(kLong - kShort) * snurk::bench::PlayingHost::kBlock;
    int missed = 0;
    std::printf("%-10s %22s %10s  %s\n", "patch", "instructions/sample", "bar", "verdict");
    for (const auto& patch : kPatches) {
        const long long a = countedInstructions(self, patch, kShort, folder);
        const long long b = countedInstructions(self, patch, kLong, folder);
        if (a < 0 || b < 0) {
            std::printf("%-10s %22s %10.1f  MISSED (callgrind did not run)\n", patch.name, "-", patch.bar);
            ++missed;
            continue;
        }
        const double perSample = double(b - a) / kSamples;
        const bool met = perSample <= patch.bar;
        missed += met ? 0 : 1;
        std::printf("%-10s %22.2f %10.1f  %s\n", patch.name, perSample, patch.bar, met ? "met" : "MISSED");
    }
    std::system((std::string("rm -rf ") + folder).c_str());
    return missed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "run") == 0) {
        const Patch* patch = findPatch(argv[2]);
        const int blocks = std::atoi(argv[3]);
        if (patch == nullptr || blocks < 0)
            return 2;
        return run(*patch, blocks);
    }
    if (argc == 2 && std::strcmp(argv[1], "measure") == 0) {
        char self[4096];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        if (length <= 0)
            return 2;
        self[length] = '\0';
        return measure(self);
    }
    std::fprintf(stderr, "usage: %s measure | run idle|default|heavy BLOCKS\n", argv[0]);
    return 2;
}
