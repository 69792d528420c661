#pragma once
// The SLUMP buttons' patterns: a 32-bit xorshift generator walks the twelve
// steps and draws new knob values for one row, or for all of them. Plain
// C++: from a seed and what the panel currently says to the list of
// parameter writes, so the same seed always gives the same pattern.

#include <array>
#include <cstdint>
#include <vector>

namespace snurk {

// Which SLUMP button: the rows A, B, C and SLÄP, all rows at once, or TID.
enum RandomRow { randomA, randomB, randomC, randomSlap, randomAll, randomTid };

// What a pattern depends on besides the seed.
struct RandomContext {
    bool range5 = false;            // "range5" on: row A offsets are smaller
    bool tidPa = false;             // "tidPa" on: ALLT draws the TID row too
    std::array<bool, 12> locked {}; // the step's lock (deep row 70 + step) is set: left alone, no draws
};

// One parameter write: host index, value in the parameter's own range (the
// write clamps it into the range).
struct ParameterWrite {
    int index;
    float value;
};

// The generator's start: a drawn integer, with 0 (where xorshift would stay)
// replaced by 0x9e3779b9.
uint32_t randomSeed(int drawn);

// The writes of one SLUMP button, in the order they are to be made: step by
// step A, B, C, SLÄP and TID values, then "slapPa" (SLÄP, ALLT) or "tidPa"
// (TID) switched on. Any other row gives nothing.
std::vector<ParameterWrite> randomPattern(uint32_t seed, int row, const RandomContext& context);

} // namespace snurk
