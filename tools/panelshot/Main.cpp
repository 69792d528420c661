// Renders the front plate of a fresh instance, with a pattern playing, and
// its about card to PNG files in both languages:
//
//   snurk-panelshot [--out DIR] [--scale S]
//
// writes DIR/snurk-panel-en.png, DIR/snurk-about-en.png and the same with
// "-sv" (DIR defaults to the current folder, S to 1). The language is chosen through a settings file
// in a temporary home folder of the program's own (the one the tests and
// benchmarks use); the user's settings are never read or written.

#include "editor/SnurkPanel.h"
#include "presets/SharedSettings.h"
#include "processor/SnurkProcessor.h"
#include "tests/host/TempHome.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void set(SnurkProcessor& p, const juce::String& id, float value)
{
    if (auto* parameter = p.parameters().getParameter(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// A pattern that shows what the plate can show: a running step with its
// lamps, the three cables, a muted step, the knobs at work.
void playSomething(SnurkProcessor& p)
{
    const float rowA[12] = { 0.5f, 0.5f, 0.625f, 0.5f, 0.75f, 0.5f, 0.583f, 0.417f, 0.5f, 0.792f, 0.5f, 0.625f };
    for (int n = 1; n <= 12; ++n) {
        set(p, "a" + juce::String(n), rowA[n - 1]);
        set(p, "b" + juce::String(n), 0.5f + 0.35f * std::sin(float(n) * 0.9f));
        set(p, "c" + juce::String(n), n % 4 == 1 ? 1.0f : 0.35f + 0.05f * float(n % 3));
        set(p, "slap" + juce::String(n), n % 2 == 0 ? 0.3f : 0.0f);
        set(p, "t" + juce::String(n), n % 4 == 1 ? 1.0f : 0.0f);
    }
    set(p, "on10", 0.0f);
    set(p, "slapPa", 1.0f);
    set(p, "vaxelB", 7.0f);
    set(p, "reset", 9.0f);
    set(p, "k3", 1.0f);
    set(p, "k6", 2.0f);
    set(p, "portA", 0.2f);
    auto& shared = p.shared();
    shared.publishedRunning.store(1);
    shared.publishedStep.store(4);
    shared.publishedPosB.store(6);
    shared.publishedPosC.store(4);
    shared.publishedGate.store(1);
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

int usage()
{
    std::fprintf(stderr, "usage: snurk-panelshot [--out DIR] [--scale S]   (S from 0.25 to 4)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    juce::String outDir = juce::File::getCurrentWorkingDirectory().getFullPathName();
    float scale = 1.0f;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = juce::String::fromUTF8(argv[++i]);
        else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = float(std::atof(argv[++i]));
        else
            return usage();
    }
    if (!(scale >= 0.25f && scale <= 4.0f))
        return usage();

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(outDir);
    const snurk::test::TempHome home;
    if (home.path.empty()) {
        std::fprintf(stderr, "snurk-panelshot: no temporary folder\n");
        return 1;
    }

    int failures = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        folder.createDirectory();
        SnurkProcessor processor;
        playSomething(processor);
        for (const char* language : { "en", "sv" }) {
            snurk::writeSharedSetting("sprak", language);
            SnurkPanel panel(processor);   // reads the language as it opens
            panel.timerCallback();         // and follows the sequencer once
            for (const char* picture : { "panel", "about" }) {
                panel.aboutCard().setVisible(juce::String(picture) == "about");
                const juce::Image image = panel.createComponentSnapshot(panel.getLocalBounds(), true, scale);
                const juce::File file =
                    folder.getChildFile(juce::String("snurk-") + picture + "-" + language + ".png");
                if (writePng(image, file)) {
                    std::printf("%s\n", file.getFullPathName().toRawUTF8());
                } else {
                    std::fprintf(stderr, "snurk-panelshot: could not write %s\n", file.getFullPathName().toRawUTF8());
                    ++failures;
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
