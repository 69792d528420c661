// Speed bars of the deep view: switching between its pages and opening the
// bank page with the whole factory library in its list. Each counts the
// page's construction and one full drawing of the panel, as the window
// would show it.

#include "Bars.h"

#include "deep/DeepPanel.h"
#include "processor/SnurkProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

struct ShownPanel {
    ShownPanel()
    {
        panel.setLookAndFeel(&lookAndFeel);
        panel.setBounds(0, 0, 1290, 730);
    }
    ~ShownPanel() { panel.setLookAndFeel(nullptr); }

    // seconds to build `page` and draw it
    double show(int page)
    {
        const auto start = std::chrono::steady_clock::now();
        panel.showPage(page);
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    SnurkProcessor processor;
    juce::LookAndFeel_V4 lookAndFeel;
    DeepPanel panel { processor };
    juce::Image image { juce::Image::ARGB, 1290, 730, true };
};

void switchPages(benchmark::State& state)
{
    ShownPanel shown;
    shown.show(6);
    for (auto _ : state) {
        double slowest = 0.0;
        for (int page = 0; page < 7; ++page)
            slowest = std::max(slowest, shown.show(page));
        state.SetIterationTime(slowest);
    }
}
BENCHMARK(switchPages)->UseManualTime()->Unit(benchmark::kMillisecond);
SNURK_BAR(switchPages, 30e6, snurk::bench::Per::Iteration, "the slowest switch between the seven deep pages under 30 ms");

void openBank(benchmark::State& state)
{
    ShownPanel shown;
    for (auto _ : state) {
        shown.show(0);
        state.SetIterationTime(shown.show(7));
    }
}
BENCHMARK(openBank)->UseManualTime()->Unit(benchmark::kMillisecond);
SNURK_BAR(openBank, 50e6, snurk::bench::Per::Iteration, "opening the bank page with 1024 factory entries under 50 ms");

} // namespace
