#pragma once
// The three-row, twelve-step sequencer: which step is current, when the next
// begins, the voltages of rows A, B and C, the gate, and the gears and lengths
// of rows B and C. Runs once per sample.

#include "processor/PanelSnapshot.h"
#include "processor/StepClock.h"

namespace snurk {

// Row steps per main step by gear index ("LÅST", "1:1", "3:4", "2:3", "1:2",
// "5:4", "4:3", "3:2", "2:1").
double gearRatio(int gear);

// Knob value of a row at a knob index 0 ... 11, creep included, held to 0 ... 1.
float knobA(const PanelSnapshot& s, const StepClock& c, int index);
float knobB(const PanelSnapshot& s, const StepClock& c, int index);
float knobC(const PanelSnapshot& s, const StepClock& c, int index);

// Step voltages: A at a step index (1 x 24 modes read b1 ... b12 for steps
// 12 ... 23), B and C at their current position.
float rowAVoltage(const PanelSnapshot& s, const StepClock& c, int step);
float rowBVoltage(const PanelSnapshot& s, const StepClock& c);
float rowCVoltage(const PanelSnapshot& s, const StepClock& c);
// Knob index row B and C play now (their own position with a gear).
int rowBIndex(const PanelSnapshot& s, const StepClock& c);
int rowCIndex(const PanelSnapshot& s, const StepClock& c);

// One-pole coefficient for a PORT value: time constant 1.5 p^2 + 0.002 s.
float glideCoefficient(float port, double sampleRate);
void updateGlide(StepClock& c, const PanelSnapshot& s);

// The full reset of audio preparation and PANIC.
void resetClock(StepClock& c);

// The end of a run: one-shot end, a "START/STOP IN" step, 24 skips.
void endRun(StepClock& c);

// The per-sample advance. Returns whether a step's trigger fires at this sample.
bool advanceSample(StepClock& c, const PanelSnapshot& s);

// The glide of rows A and B for that many samples, as the advance does it.
void glideSamples(StepClock& c, int samples);

// A stopped clock with no gate open and the glide settled only counts time:
// advances it by that many samples at once and returns true; otherwise
// changes nothing and returns false.
bool idleAdvance(StepClock& c, const PanelSnapshot& s, int samples);

} // namespace snurk
