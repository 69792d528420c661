#pragma once
// How fast the step phase moves (free in Hz or locked to the host tempo,
// modulated by the clock inputs), the lighter STOP / RESET POSITION / START,
// relocation to a number of elapsed steps and the host-grid correction.

#include "processor/PanelSnapshot.h"
#include "processor/StepClock.h"

namespace snurk {

// Beats (quarter notes) per step, by the SYNK division index.
constexpr double kBeatsPerStep[8] = { 4.0, 2.0, 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };

// floor(SPEED x 8), held to 0 ... 7.
int divisionIndex(float speed);

// The row voltage driving the clock inputs, after CLOCK DEPTH.
double clockSourceVoltage(const PanelSnapshot& s, const StepClock& c);

// Steps per second for the current settings, 0.01 ... 2000.
double stepRate(const PanelSnapshot& s, const StepClock& c);

// Recomputes the phase increment of the current step.
void updateIncrement(StepClock& c, const PanelSnapshot& s);

void stopClock(StepClock& c);
void resetPosition(StepClock& c);
void startClock(StepClock& c, const PanelSnapshot& s);

// Where x elapsed steps fall in the cycle of active steps.
struct Location {
    bool found = false;
    int step = 0;
    double phase = 0.0;
    double elapsed = 0.0;   // steps counted from the start, whole
};
Location locate(const PanelSnapshot& s, const StepClock& c, double x);

// Places a started clock at x elapsed steps: pending step, phase, B and C.
void relocate(StepClock& c, const PanelSnapshot& s, double x);

// Pulls the phase onto the host's beat grid (position in quarter notes).
void gridCorrection(StepClock& c, const PanelSnapshot& s, double position);

// Steps per beat for relocating to a host position.
double stepsPerBeat(const PanelSnapshot& s, const StepClock& c);

} // namespace snurk
