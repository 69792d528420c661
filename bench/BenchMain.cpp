// Runs the benchmarks and checks them against their bars. The median of the
// repetitions counts, so one disturbed run does not decide.

#include "Bars.h"

#include "../tests/host/TempHome.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace snurk::bench {
namespace {

struct Bar {
    double maxNs;
    Per per;
    std::string text;
};

std::map<std::string, Bar>& bars()
{
    static std::map<std::string, Bar> all;
    return all;
}

class BarReporter : public benchmark::ConsoleReporter {
public:
    BarReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name;
            double ns = run.GetAdjustedRealTime() * multiplier(run.time_unit);
            if (const auto items = run.counters.find("items_per_second"); items != run.counters.end()) {
                const auto bar = bars().find(name);
                if (bar != bars().end() && bar->second.per == Per::Item && items->second.value > 0)
                    ns = 1e9 / items->second.value;
            }
            // a median replaces the single runs of the same benchmark
            if (aggregate) {
                measured[name] = ns;
                haveMedian[name] = true;
            } else if (!haveMedian[name]) {
                measured[name] = ns;
            }
        }
    }

    // Prints a verdict per bar; returns how many were missed by more than
    // `slack` times their limit.
    int verdicts(double slack) const
    {
        int missed = 0;
        std::printf("\n%-28s %14s %14s  %s\n", "bar", "measured ns", "limit ns", "verdict");
        for (const auto& [name, bar] : bars()) {
            const auto it = measured.find(name);
            if (it == measured.end())
                continue;
            const bool ok = it->second <= bar.maxNs;
            missed += it->second <= bar.maxNs * slack ? 0 : 1;
            std::printf("%-28s %14.1f %14.1f  %s (%s)\n", name.c_str(), it->second, bar.maxNs,
                        ok ? "met" : "MISSED", bar.text.c_str());
        }
        return missed;
    }

private:
    static double multiplier(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1.0;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kSecond: return 1e9;
        }
        return 1.0;
    }

    std::map<std::string, double> measured;
    std::map<std::string, bool> haveMedian;
};

} // namespace

BarRegistrar::BarRegistrar(const char* benchmark, double maxNanoseconds, Per per, const char* text)
{
    bars()[benchmark] = { maxNanoseconds, per, text };
}

} // namespace snurk::bench

int main(int argc, char** argv)
{
    // --bar_slack=X fails only bars missed by more than X times their limit
    // (for shared machines whose speed varies); the default is strict.
    double slack = 1.0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--bar_slack=", 12) == 0)
            slack = std::max(1.0, std::atof(argv[i] + 12));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    snurk::test::TempHome home;   // processors create their files here, not in the user's folders
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    snurk::bench::BarReporter reporter;

    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.verdicts(slack) == 0 ? 0 : 1;
}
