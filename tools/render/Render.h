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

// Checks the options against the parameter list and the state file, then
// renders. On failure returns false with a one-line message.
bool render(const Options& options, Result& result, std::string& error);

// A standard MIDI file, format 0, 960 ticks per quarter note, with the tempo.
juce::MidiFile toMidiFile(const Result& result, const Options& options);

// The short readable summary: notes per row, time span, a small piano roll.
std::string summary(const Result& result, const Options& options);

} // namespace snurk::render
