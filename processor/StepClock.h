#pragma once
// The running position of the sequencer: phase, current step, gate counters,
// row B and C positions, output voltages and creep offsets.

#include "engine/Random.h"
#include "processor/ParameterCatalogue.h"

#include <array>
#include <cstdint>

namespace snurk {

struct StepClock {
    double rateMultiplier = 1.0;
    int pendulumDirection = 1;
    int advanceCounter = 0;
    uint64_t stepGenerator = kStepGeneratorSeed;   // seeded once per instance, never reseeded
    bool newB = false, newC = false;
    float glideA = 1.0f, glideB = 1.0f;
    double sampleRate = 48000.0;
    double phase = 0.0;
    // The phase moves as phaseBase + phaseCount x increment, counted from the
    // last time it was set or the increment changed (setPhase, setIncrement),
    // so any number of samples can pass at once with exactly the phase that
    // moving sample by sample gives.
    double phaseBase = 0.0;
    int64_t phaseCount = 0;
    int step = 0;
    int pendingStep = 0;
    int subStepsB = 0, subStepsC = 0;
    double increment = 0.0;
    double rate = 0.0;          // step rate at the last increment update (no time factor, no multiplier)
    double factor = 1.0;        // time factor of the current step at that update
    double triggerDelay = 0.0;
    bool running = false;
    bool started = false;
    bool stepFlag = false;
    int64_t gateLeft = 0, gateLength = 0;
    int64_t triggerPending = -1;
    int posB = 0, posC = 0;
    double gearAccB = 0.0, gearAccC = 0.0;
    double gearCheckB = -1.0, gearCheckC = -1.0;   // phases below which no gear step can come (-1: check)
    // Worked out after every sample the advance takes in full: below which
    // phase a following sample only moves the phase, the gate and the glide
    // (no step, no gear step), and whether the rows may simply wait while a
    // trigger waits. Forgotten (-1, false) by lookAgain, with the gear
    // checks.
    double quietBelow = -1.0;
    bool quietWhilePending = false;
    int64_t elapsedSamples = 0;   // audio processed since the last full reset

    // seconds since the last full reset
    double elapsed() const { return double(elapsedSamples) / sampleRate; }
    float outA = 0.0f, outB = 0.0f, outC = 0.0f;
    float targetA = 0.0f, targetB = 0.0f;
    std::array<float, kSteps> creepA {}, creepB {}, creepC {}, creepTime {};
};

// Settings, positions or the step's timing may have changed: the gear rule
// and the quick sample work out again what they may pass.
inline void lookAgain(StepClock& c)
{
    c.gearCheckB = c.gearCheckC = -1.0;
    c.quietBelow = -1.0;
    c.quietWhilePending = false;
}

inline void setPhase(StepClock& c, double phase)
{
    c.phase = c.phaseBase = phase;
    c.phaseCount = 0;
}

inline void setIncrement(StepClock& c, double increment)
{
    c.phaseBase = c.phase;
    c.phaseCount = 0;
    c.increment = increment;
}

// The phase `samples` samples from now, as the clock will move it.
inline double phaseAfter(const StepClock& c, int64_t samples)
{
    return c.phaseBase + double(c.phaseCount + samples) * c.increment;
}

inline void movePhase(StepClock& c, int64_t samples)
{
    c.phase = phaseAfter(c, samples);
    c.phaseCount += samples;
}

} // namespace snurk
