// snurk-render: plays the instrument offline and writes a MIDI file.

#include "Render.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    snurk::render::Options options;
    std::string error;
    if (!snurk::render::parseArguments(args, options, error)) {
        std::cerr << "snurk-render: " << error << "\n";
        return 2;
    }
    // Help and the preset list are answered before JUCE is started, since neither needs a
    // processor.
    if (options.help) {
        std::cout << snurk::render::usage();
        return 0;
    }
    if (options.listPresets) {
        std::cout << snurk::render::presetList();
        return 0;
    }

    // Starts JUCE's message manager before render builds a processor, and shuts it down when main
    // returns.
    juce::ScopedJuceInitialiser_GUI juce;
    snurk::render::Result result;
    if (!snurk::render::render(options, result, error)) {
        std::cerr << "snurk-render: " << error << "\n";
        return 1;
    }

    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(options.outFile));
    // FileOutputStream opens an existing file at its end, so without the delete a second run would
    // append to the first one's MIDI file.
    out.deleteFile();
    juce::FileOutputStream stream(out);
    if (!stream.openedOk() || !snurk::render::toMidiFile(result, options).writeTo(stream, 0)) {
        std::cerr << "snurk-render: cannot write '" << options.outFile << "'\n";
        return 1;
    }
    // The stream buffers its writes; flushing puts them in the file before the program says it
    // wrote it.
    stream.flush();
    std::cout << snurk::render::summary(result, options);
    std::cout << "wrote " << out.getFullPathName() << "\n";
    return 0;
}
