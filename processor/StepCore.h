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
inline bool advanceSample(StepClock& c, const PanelSnapshot& s);
// All of it, whatever the sample brings.
bool advanceSampleFully(StepClock& c, const PanelSnapshot& s);

namespace detail {
// Out of line, so the compiler keeps the rare arrival a branch instead of
// turning it into a select on the glide's dependency chain.
[[gnu::cold, gnu::noinline]] void arrive(float& out, float target);
} // namespace detail

// One sample of a one-pole glide towards target.
inline void glide(float& out, float target, float coefficient)
{
    if (coefficient >= 1.0f) {
        out = target;
        return;
    }
    const float next = out + (target - out) * coefficient;
    if (next != out)
        out = next;
    else if (out != target)
        detail::arrive(out, target);   // the last step too small to move: there
}

// The glide of rows A and B for that many samples, as the advance does it.
void glideSamples(StepClock& c, int samples);

// A stopped clock with no gate open and the glide settled only counts time:
// advances it by that many samples at once and returns true; otherwise
// changes nothing and returns false.
bool idleAdvance(StepClock& c, const PanelSnapshot& s, int samples);

namespace detail {

// A row's position lies inside its length (held to 1 ... 12).
inline bool insideLength(int pos, int length)
{
    const int l = length < 1 ? 1 : (length > 12 ? 12 : length);
    return pos >= 0 && pos < l;
}

} // namespace detail

inline bool advanceSample(StepClock& c, const PanelSnapshot& s)
{
    // Most samples of a running step only move the phase, count the gate down
    // and glide: no step begins, no trigger fires, no geared row moves.
    if (c.started && c.running && !c.stepFlag) {
        const double next = phaseAfter(c, 1);
        const bool quiet = c.triggerPending > 0
            ? c.quietWhilePending && c.triggerDelay > next + 1e-10 && next < 0.9999999999
            : next < c.quietBelow;
        if (quiet) {
            c.newB = c.newC = false;
            ++c.elapsedSamples;
            c.phase = next;
            ++c.phaseCount;
            if (c.gateLeft > 0)
                --c.gateLeft;
            glide(c.outA, c.targetA, c.glideA);
            glide(c.outB, c.targetB, c.glideB);
            return false;
        }
    }
    return advanceSampleFully(c, s);
}

} // namespace snurk
