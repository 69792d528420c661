// Speed bar of the editor: opening it, from construction to its first
// complete paint.

#include "editor/SnurkEditor.h"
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

} // namespace
