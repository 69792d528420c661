#pragma once
// Offline rendering: hosts the processor with a simulated transport and
// collects what it played.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace snurk::render {

struct Options {
    double tempo = 120.0;
    int bars = 4;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::string stateFile;                               // a saved plug-in state, optional
    int preset = -1;                                     // a factory preset, applied after the state
    int presetsFrom = -1, presetsTo = -1;                // --presets: each of these, into a file of its own
    bool random = false;                                 // a seeded random, worn patch after the preset
    uint32_t randomSeed = 0;
    std::string saveState;                               // where to write the state that plays, optional
    bool listPresets = false;
    std::vector<std::pair<std::string, float>> sets;     // parameter id, value in its own range
    std::string outFile = "snurk-render.mid";
    bool help = false;
};

// Parses the command line; on failure returns false with a one-line message.
bool parseArguments(const std::vector<std::string>& args, Options& options, std::string& error);

std::string usage();

// One line per factory preset: its index and program name.
std::string presetList();

struct TimedEvent {
    int64_t sample;
    uint8_t bytes[3];
};

struct Result {
    std::vector<TimedEvent> events;
    std::array<int64_t, 7> notesPerOutput {};            // A, B, C, A+B, TRIG, multiple trigger, chord
    int64_t samples = 0;
};

// The parameter writes of the seeded random, worn patch (--random): what
// SLUMP ALLT draws from the seed, and the mechanics, the pitch, the
// per-step chances and ratchets and the modulation slots drawn within their
// ranges. Each value in its parameter's own range.
std::vector<std::pair<std::string, float>> wornRandomPatch(uint32_t seed);

// Checks the options against the parameter list and the state file, then
// renders (and writes the state that played, when asked). On failure returns
// false with a one-line message.
bool render(const Options& options, Result& result, std::string& error);

// Where the clip of factory preset `preset` goes in a --presets run: the
// --out name with the preset's number before the extension ("clip.mid" ->
// "clip-0007.mid").
std::string numberedFile(const std::string& outFile, int preset);

// A standard MIDI file, format 0, 960 ticks per quarter note, with the tempo.
juce::MidiFile toMidiFile(const Result& result, const Options& options);

// The short readable summary: notes per row, time span, a small piano roll.
std::string summary(const Result& result, const Options& options);

} // namespace snurk::render
