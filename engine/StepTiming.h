#pragma once
// Timing rules on top of the plain step engine: per-step time with bar lock,
// drag and swing delay, the step directions, row shift, the play flags,
// every-N, the ratchet count and the grid's maximum note length.

#include "processor/PanelSnapshot.h"
#include "processor/StepClock.h"

#include <array>
#include <cstdint>

namespace snurk {

enum Direction { dirForward = 0, dirReverse, dirPendulum, dirRandom, dirWalk };

constexpr int cableNone = 0, cableStepIn = 1, cableStartStop = 2;

inline bool isOneShot(int mode) { return mode % 3 == 2; }
inline bool isStepped(int mode) { return mode % 3 == 0; }
inline bool isContinuous(int mode) { return mode % 3 == 1; }
inline bool isRow24(int mode) { return mode >= 3; }
inline int cycleLength(int mode) { return isRow24(mode) ? 24 : 12; }

// The knob (0 ... 11) a step index stands on.
inline int knobOf(int step)
{
    if (unsigned(step) < 12u)
        return step;
    if (unsigned(step) < 24u)
        return step - 12;
    return ((step % 12) + 12) % 12;
}

// The sequence length: the reset value minus one from 2 up, else 12 or 24.
int sequenceLength(const PanelSnapshot& s);

// Per-step time factor of step i (TID), 1 under the grid or with TID PA off.
double timeFactor(const PanelSnapshot& s, const std::array<float, kSteps>& timeCreep, int stepIndex);

// Fraction of the step by which its trigger waits (SLAP and swing), 0 ... 0.89.
double triggerDelay(const PanelSnapshot& s, int stepIndex, bool manual);

// The step after n in a non-forward direction. Sets endRun (and returns -1)
// when a one-shot run has made its len advances.
int directionNext(StepClock& clock, const PanelSnapshot& s, int n, bool& endRun);

// Whether the advance from oldStep to newStep completed a pass.
bool passCompleted(const StepClock& clock, const PanelSnapshot& s, int oldStep, int newStep);

// Row shift with the Bleed blend, direction, swing and the Inertia glide
// floor, applied to the block's snapshot after memory and morph.
void applyRowShift(PanelSnapshot& s, const DeepValues& deep);

// Chance and every-N for the twelve steps, one draw of the output generator
// per step whose every-N matches. chanceModulation is -1 ... 1.
void computePlayFlags(std::array<bool, kSteps>& flags, const DeepValues& deep, int64_t loopCount,
                      float chanceModulation, uint32_t& outputGenerator);

// Ratchets of the row-A step k: its Ratchet row, the Ratchet modulation
// (-1 ... 1), a contact bounce and the Burst variation, held to 1 ... 8.
int ratchetCount(const DeepValues& deep, int k, float ratchetModulation, bool bounce, bool burst);

// Longest note in samples under the DAW grid; kUnlimitedNote without it.
constexpr int64_t kUnlimitedNote = INT64_MAX;
int64_t maxNoteLength(bool grid, int maxNotePercent, double triggerDelay, double increment);

} // namespace snurk
