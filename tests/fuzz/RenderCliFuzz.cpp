// The render tool's command line: the input, split at its zero bytes, is the
// argument list. A command line that parses has every value inside the
// limits the usage text gives; one that does not has a one-line message. A
// cheap one is rendered (files only inside the run's scratch folder): its
// events are valid MIDI inside the render and no note is left sounding.

#include "RenderChecks.h"

#include "presets/FactoryPresets.h"
#include "processor/ParameterCatalogue.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace {

using snurk::render::Options;

constexpr size_t kMostArguments = 64;
// what an input may render: well inside the time limit
constexpr double kMostSamples = 24000.0;
constexpr double kMostBlocks = 200.0;

// The scratch folder the command line's files go to; a saved state named
// "state.snurk" is in it for --state.
const juce::File& scratch()
{
    static const juce::File folder = [] {
        const juce::File f = juce::File(juce::String(snurk::fuzz::startOnce())).getChildFile("render-cli");
        f.createDirectory();
        const auto state = snurk::fuzz::savedState(snurk::fuzz::instrument());
        f.getChildFile("state.snurk").replaceWithData(state.data(), state.size());
        return f;
    }();
    return folder;
}

// a path the command line gave, as a file of the scratch folder
std::string inScratch(const std::string& path)
{
    juce::String name;
    for (const char c : juce::File::createLegalFileName(juce::String(path).fromLastOccurrenceOf("/", false, false)))
        if (juce::CharacterFunctions::isLetterOrDigit(c) || c == '.' || c == '-' || c == '_')
            name += c;
    if (name.isEmpty() || name == "." || name == "..")
        name = "file";
    return scratch().getChildFile(name).getFullPathName().toStdString();
}

void checkOptions(const Options& o)
{
    SNURK_FUZZ_CHECK(std::isfinite(o.tempo) && o.tempo >= 10.0 && o.tempo <= 999.0, "tempo " + std::to_string(o.tempo));
    SNURK_FUZZ_CHECK(o.bars >= 1 && o.bars <= 1000, "bars " + std::to_string(o.bars));
    SNURK_FUZZ_CHECK(std::isfinite(o.sampleRate) && o.sampleRate >= 8000.0 && o.sampleRate <= 384000.0,
                     "rate " + std::to_string(o.sampleRate));
    SNURK_FUZZ_CHECK(o.blockSize >= 1 && o.blockSize <= 8192, "block " + std::to_string(o.blockSize));
    SNURK_FUZZ_CHECK(o.preset >= -1 && o.preset < snurk::kFactoryPresets, "preset " + std::to_string(o.preset));
    SNURK_FUZZ_CHECK((o.presetsFrom == -1 && o.presetsTo == -1)
                         || (o.presetsFrom >= 0 && o.presetsFrom <= o.presetsTo && o.presetsTo < snurk::kFactoryPresets),
                     "presets " + std::to_string(o.presetsFrom) + "-" + std::to_string(o.presetsTo));
    for (const auto& [id, value] : o.sets) {
        const int index = snurk::parameterIndex(id);
        SNURK_FUZZ_CHECK(index >= 0, "--set of an unknown parameter '" + id + "' parsed");
        const auto& p = snurk::parameterCatalogue()[size_t(index)];
        SNURK_FUZZ_CHECK(std::isfinite(value) && value >= p.minimum && value <= p.maximum,
                         "--set " + id + "=" + std::to_string(value) + " outside its range");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    scratch();
    snurk::fuzz::InputClock clock;

    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            args.back() += char(data[i]);
        } else {
            if (args.size() == kMostArguments)
                break;
            args.emplace_back();
        }
    }
    if (size == 0 || data[size - 1] == 0)
        args.pop_back();   // (a closing zero ends the last argument)

    Options options;
    std::string error;
    if (!snurk::render::parseArguments(args, options, error)) {
        SNURK_FUZZ_CHECK(!error.empty(), "a command line that does not parse, without a message");
        SNURK_FUZZ_CHECK(error.find('\n') == std::string::npos, "a message of more than one line: " + error);
        return 0;
    }
    checkOptions(options);
    if (options.help) {
        SNURK_FUZZ_CHECK(snurk::render::usage().find("--state FILE") != std::string::npos, "the usage text");
        return 0;
    }
    if (options.listPresets || options.presetsFrom >= 0)
        return 0;   // (the list, and a run of a file for each preset, take longer than an input may)

    const double samples = double(options.bars) * 4.0 * 60.0 / options.tempo * options.sampleRate;
    if (samples > kMostSamples || samples / options.blockSize > kMostBlocks)
        return 0;

    if (!options.stateFile.empty())
        options.stateFile = inScratch(options.stateFile);
    if (!options.saveState.empty())
        options.saveState = inScratch(options.saveState);
    options.outFile = inScratch(options.outFile);

    snurk::render::Result result;
    if (!snurk::render::render(options, result, error)) {
        SNURK_FUZZ_CHECK(!error.empty(), "a render that failed, without a message");
        SNURK_FUZZ_CHECK(error.find('\n') == std::string::npos, "a message of more than one line: " + error);
        return 0;
    }
    snurk::fuzz::checkRender(result);
    // the clip and the summary, as the tool writes them (into memory here)
    juce::MemoryOutputStream clip;
    SNURK_FUZZ_CHECK(snurk::render::toMidiFile(result, options).writeTo(clip, 0), "the clip does not write");
    SNURK_FUZZ_CHECK(!snurk::render::summary(result, options).empty(), "an empty summary");
    return 0;
}
