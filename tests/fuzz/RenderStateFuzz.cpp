// The render tool's state file: any bytes as the --state file, rendered for
// a bar at a low rate in large blocks. A file that is no state is refused
// with a message; a render plays valid MIDI inside its length and, as the
// host stops at its end, leaves no note sounding; the state it plays (saved
// with --save-state) has every parameter in its range.

#include "RenderChecks.h"

#include <juce_core/juce_core.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const juce::File folder = [] {
        const juce::File f = juce::File(juce::String(snurk::fuzz::startOnce())).getChildFile("render-state");
        f.createDirectory();
        return f;
    }();
    auto& processor = snurk::fuzz::instrument();
    snurk::fuzz::reset(processor);
    snurk::fuzz::InputClock clock;

    const juce::File stateFile = folder.getChildFile("in.snurk");
    const juce::File played = folder.getChildFile("played.snurk");
    played.deleteFile();
    SNURK_FUZZ_CHECK(stateFile.replaceWithData(data, size), "the state file cannot be written");

    snurk::render::Options options;
    options.bars = 1;
    options.sampleRate = 8000.0;
    options.blockSize = 2048;
    options.stateFile = stateFile.getFullPathName().toStdString();
    options.saveState = played.getFullPathName().toStdString();
    options.outFile = folder.getChildFile("out.mid").getFullPathName().toStdString();

    snurk::render::Result result;
    std::string error;
    if (!snurk::render::render(options, result, error)) {
        SNURK_FUZZ_CHECK(!error.empty(), "a render that failed, without a message");
        return 0;
    }

    snurk::fuzz::checkRender(result);

    // the state that played, in the shared instrument: every parameter in range
    juce::MemoryBlock saved;
    SNURK_FUZZ_CHECK(played.loadFileAsData(saved), "the state that played was not saved");
    processor.setStateInformation(saved.getData(), int(saved.getSize()));
    snurk::fuzz::checkState(processor);
    return 0;
}
