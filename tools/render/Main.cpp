// snurk-render: plays the instrument offline and writes a MIDI file, or one
// for each of a range of factory presets.

#include "Render.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace {

// Renders `options` into its --out file; prints the summary, or with `brief`
// one line. False (and a message on stderr) on failure.
bool renderClip(const snurk::render::Options& options, bool brief)
{
    snurk::render::Result result;
    std::string error;
    if (!snurk::render::render(options, result, error)) {
        std::cerr << "snurk-render: " << error << "\n";
        return false;
    }
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(options.outFile));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (!stream.openedOk() || !snurk::render::toMidiFile(result, options).writeTo(stream, 0)) {
        std::cerr << "snurk-render: cannot write '" << options.outFile << "'\n";
        return false;
    }
    stream.flush();
    if (brief)
        std::cout << options.outFile << ": " << result.events.size() << " MIDI events\n";
    else
        std::cout << snurk::render::summary(result, options) << "wrote " << out.getFullPathName() << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    snurk::render::Options options;
    std::string error;
    if (!snurk::render::parseArguments(args, options, error)) {
        std::cerr << "snurk-render: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << snurk::render::usage();
        return 0;
    }
    if (options.listPresets) {
        std::cout << snurk::render::presetList();
        return 0;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    if (options.presetsFrom < 0)
        return renderClip(options, false) ? 0 : 1;

    for (int preset = options.presetsFrom; preset <= options.presetsTo; ++preset) {
        auto one = options;
        one.preset = preset;
        one.outFile = snurk::render::numberedFile(options.outFile, preset);
        if (!options.saveState.empty())
            one.saveState = snurk::render::numberedFile(options.saveState, preset);
        if (!renderClip(one, true))
            return 1;
    }
    return 0;
}
