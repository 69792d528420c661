#pragma once
// The state the per-step update keeps in the output engine, and the update
// itself: run once per row-A step before any note of the step starts.

#include "processor/PanelSnapshot.h"

#include <array>
#include <cstdint>

namespace snurk {

// Modulation destinations (deep choice list 12).
enum ModDestination { modOff = 0, modPitch, modVelocity, modChance, modRatchet, modClock, modDuty, modCcA, modCcB, kModDestinations };

// Song-section variations (deep choice list 9).
enum Variation { varClassic = 0, varPlay, varSparse, varBuild, varBurst, varHalf, varMute };

struct MechanicsState {
    std::array<int, kSteps> mutation {};       // semitones added to the notes of each step
    std::array<int, kSteps> recallCopy {};
    int64_t stepCount = 0;                     // row-A steps since the output reset
    int64_t loopCount = 0;
    float tempoFactor = 1.0f;
    std::array<bool, kSteps> playFlags {};
    int ratchet = 1;
    uint32_t generator = 1;                    // the output generator
    std::array<float, kModDestinations> modulation {};
    std::array<float, 6> moduleState {};       // Slew and S+H per slot

    int variation = varClassic;                // chosen per block by the song section
    float variationBonus = 0.0f;               // Variation in the first bar of each period

    MechanicsState() { playFlags.fill(true); }

    // The output reset: reseeded from Seed, counters and offsets cleared.
    void reset(int seed);
};

// Row values of the step, each 0 ... 1, and row A's gate.
struct StepValues {
    float a = 0.5f, b = 0.5f, c = 0.0f;
    bool gate = false;
};

// The per-step update for row-A step k (0 ... 11).
void perStepUpdate(MechanicsState& m, const DeepValues& deep, const PanelSnapshot& s, int k, const StepValues& v);

// KALLSTART: volts of drift for row A (row 0) or row B (row 1) after t
// seconds since the last full reset, with "kall" = c.
float coldStartDrift(float c, double t, int row);

// Wear and then Magnet on a float note of outputs A, B, C and A+B.
double wearAndMagnet(MechanicsState& m, const DeepValues& deep, double note, int baseNote);

} // namespace snurk
