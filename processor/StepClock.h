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
    int64_t elapsedSamples = 0;   // audio processed since the last full reset

    // seconds since the last full reset
    double elapsed() const { return double(elapsedSamples) / sampleRate; }
    float outA = 0.0f, outB = 0.0f, outC = 0.0f;
    float targetA = 0.0f, targetB = 0.0f;
    std::array<float, kSteps> creepA {}, creepB {}, creepC {}, creepTime {};
};

} // namespace snurk
