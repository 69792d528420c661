// Speed bars of the editor: opening it, from construction to its first
// complete paint, and a switch of its language (every text, the preset box
// with the whole library, and a full repaint).

#include "editor/SnurkEditor.h"
#include "editor/Sprak.h"
#include "processor/SnurkProcessor.h"

#include "Bars.h"

#include <benchmark/benchmark.h>

namespace {

void openEditor(benchmark::State& state)
{
    SnurkProcessor processor;
    for (auto _ : state) {
        SnurkEditor editor(processor);
        const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds());
        benchmark::DoNotOptimize(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2));
    }
}
BENCHMARK(openEditor)->Unit(benchmark::kMillisecond);
SNURK_BAR(openEditor, 150e6, snurk::bench::Per::Iteration, "opening the editor and painting it once under 150 ms");

void switchLanguage(benchmark::State& state)
{
    SnurkProcessor processor;
    SnurkEditor editor(processor);
    SnurkPanel& panel = editor.getPanel();
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state) {
        sprak::toggle();
        panel.applyLanguage();
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
    }
}
BENCHMARK(switchLanguage)->Unit(benchmark::kMillisecond);
SNURK_BAR(switchLanguage, 100e6, snurk::bench::Per::Iteration,
          "switching the language and painting the panel again under 100 ms");

} // namespace
