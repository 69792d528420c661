// Speed bars of the editor: opening it, from construction to its first
// complete paint; a switch of its language (every text, the preset box with
// the whole library, and a full repaint); and one tick of its timer while
// the sequencer plays, with the paint that tick causes.

#include "editor/SnurkEditor.h"
#include "editor/Sprak.h"
#include "processor/SnurkProcessor.h"

#include "Bars.h"
#include "Patches.h"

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

// What the window would be asked to repaint: the areas the editor and
// everything in it invalidate (the editor is the window's whole content).
struct AskedAreas final : juce::CachedComponentImage {
    explicit AskedAreas(juce::Rectangle<int> editorBounds) : whole(editorBounds) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add(whole);
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        areas.add(area);
        return false;
    }
    void releaseResources() override {}
    juce::Rectangle<int> whole;
    juce::RectangleList<int> areas;
};

// The editor at a scale, a window's image of it, and a sequencer that moves
// on by a step at every tick (its gate flag turning, and rows B and C on
// their own positions when `movingRows`): what a silent sound device that
// runs faster than real time makes every tick see.
class PlayingWindow {
public:
    PlayingWindow(double scale, bool movingRows)
    {
        if (movingRows)
            snurk::bench::movingRowsPatch(processor);
        processor.setEditorScale(scale);
        editor = std::make_unique<SnurkEditor>(processor);
        editor->setVisible(true);
        window = juce::Image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g(window);
        editor->paintEntireComponent(g, true);   // the window's first frame
        editor->setCachedComponentImage(asked = new AskedAreas(editor->getLocalBounds()));   // (the editor owns it)
        processor.shared().publishedRunning.store(1);
        tick();   // START / STOP lights up, and the image starts out whole
        asked->areas.clear();
    }

    // One tick and the paint it asks for; the areas painted, in window pixels.
    int tick()
    {
        auto& shared = processor.shared();
        step = (step + 1) % 12;
        shared.publishedStep.store(step);
        shared.publishedGate.store(uint8_t(step % 2));
        shared.publishedPosB.store(step * 2 % 12);
        shared.publishedPosC.store(step * 3 % 12);
        editor->getPanel().timerCallback();

        int pixels = 0;
        for (const auto& area : asked->areas)
            pixels += area.getWidth() * area.getHeight();
        juce::Graphics g(window);
        g.reduceClipRegion(asked->areas);
        editor->paintEntireComponent(g, true);
        asked->areas.clear();
        return pixels;
    }

private:
    SnurkProcessor processor;
    std::unique_ptr<SnurkEditor> editor;
    juce::Image window;
    AskedAreas* asked = nullptr;
    int step = 0;
};

void runTicks(benchmark::State& state, double scale, bool movingRows)
{
    PlayingWindow window(scale, movingRows);
    double pixels = 0.0;
    for (auto _ : state)
        pixels += window.tick();
    state.counters["pixels"] = benchmark::Counter(pixels / double(state.iterations()));
}

void runningTickAtOpeningSize(benchmark::State& state) { runTicks(state, 0.85, false); }
BENCHMARK(runningTickAtOpeningSize)->Unit(benchmark::kMicrosecond);
SNURK_BAR(runningTickAtOpeningSize, 0.3e6, snurk::bench::Per::Iteration,
          "one tick while playing and the paint it causes, at the opening size, under 0.3 ms");

void runningTickAtLargest(benchmark::State& state) { runTicks(state, 1.5, false); }
BENCHMARK(runningTickAtLargest)->Unit(benchmark::kMicrosecond);
SNURK_BAR(runningTickAtLargest, 0.3e6, snurk::bench::Per::Iteration,
          "one tick while playing and the paint it causes, at scale 1.5, under 0.3 ms");

void runningTickEveryRowMoving(benchmark::State& state) { runTicks(state, 1.5, true); }
BENCHMARK(runningTickEveryRowMoving)->Unit(benchmark::kMicrosecond);
SNURK_BAR(runningTickEveryRowMoving, 0.3e6, snurk::bench::Per::Iteration,
          "one tick with every row moving, at scale 1.5, under 0.3 ms");

} // namespace
