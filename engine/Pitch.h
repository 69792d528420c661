#pragma once
// From voltages to MIDI notes: the semitone mapping, the scale quantizer with
// its eleven scales, tonic, custom scale and held notes, the row-A chord and
// the per-pitch-class microtuning bend.

#include "processor/PanelSnapshot.h"

#include <array>
#include <cstdint>

namespace snurk {

constexpr int kScales = 11;
constexpr int kScaleCustom = 10;

// 12-bit masks; bit i: the pitch class i semitones above the tonic is allowed.
extern const uint16_t kScaleMasks[kScales];

// Intervals above the row-A note, 0 = none, by chord value 0 ... 6.
extern const std::array<int, 3> kChords[7];

// The allowed note nearest to n (the lower one on a tie), n held to 0 ... 127.
int quantize(int n, const DeepValues& deep, const std::array<bool, 128>& heldNotes);

// The float note before Wear and Magnet: mutation offset + 12 v (rounded) + base.
double floatNote(float volts, int mutationOffset, int baseNote);

// The final integer note from the float note after Wear and Magnet and the
// Pitch modulation (-1 ... 1), quantized.
int finalNote(double note, float pitchModulation, const DeepValues& deep, const std::array<bool, 128>& heldNotes);

// The 14-bit bend for a note's pitch class (deep rows 106 ... 117).
int microtuningBend(int note, const DeepValues& deep);

} // namespace snurk
