/*
 * Turns the block's panel snapshot and deep values into step timing: how long a step lasts, when
 * its trigger fires, which step follows, whether it plays and how often it repeats. The functions
 * hold no state of their own; the step clock, the creep values and the output generator's state
 * come from the caller. applyRowShift rewrites direction and swing in the snapshot, so it has to
 * run before directionNext, passCompleted and triggerDelay read them.
 */
#include "engine/StepTiming.h"

#include "engine/DeepTable.h"
#include "engine/PortableMath.h"
#include "engine/Random.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {
namespace {

// Knob plus creep, held to 0 ... 1, spans one octave either way: 0 gives 0.5, 0.5 gives 1, 1 gives
// 2.
inline double rawFactor(const PanelSnapshot& s, const std::array<float, kSteps>& timeCreep, int k)
{
    const double t = std::clamp(double(s.time[size_t(k)]) + double(timeCreep[size_t(k)]), 0.0, 1.0);
    return pmath::exp2((t - 0.5) * 2.0);
}

} // namespace

int sequenceLength(const PanelSnapshot& s)
{
    if (s.reset >= 2)
        return s.reset - 1;
    return cycleLength(s.mode);
}

double timeFactor(const PanelSnapshot& s, const std::array<float, kSteps>& timeCreep, int stepIndex)
{
    if (s.grid || !s.timeOn)
        return 1.0;
    const int k = knobOf(stepIndex);
    const double raw = rawFactor(s, timeCreep, k);
    if (!s.lockBar)
        return raw;

    // Bar lock averages only the knobs the sequence reaches, so a reset of 5 sums knobs 0 to 3. A
    // start/stop cable ends the sum and a step-in cable leaves its knob out.
    const int n = s.reset >= 2 ? std::min(s.reset - 1, 12) : 12;
    double sum = 0.0;
    int count = 0;
    for (int j = 0; j < n; ++j) {
        const int cable = s.cable[size_t(j)];
        if (cable == cableStartStop)
            break;
        if (cable == cableStepIn)
            continue;
        sum += rawFactor(s, timeCreep, j);
        ++count;
    }
    // Dividing by the mean makes the counted factors add up to their count: 2, 1, 1 become 1.5,
    // 0.75, 0.75.
    return raw * double(count) / std::max(sum, 0.001);
}

double triggerDelay(const PanelSnapshot& s, int stepIndex, bool manual)
{
    if (manual || s.grid)
        return 0.0;
    const int k = knobOf(stepIndex);
    const double drag = s.slapOn ? 0.45 * std::clamp(double(s.slap[size_t(k)]), 0.0, 1.0) : 0.0;
    const double swing = (stepIndex % 2 == 1) ? 0.44 * std::clamp(double(s.swing), 0.0, 1.0) : 0.0;
    // Full drag and full swing together make 0.89, so the trigger still falls inside its step.
    return std::min(drag + swing, 0.89);
}

int directionNext(StepClock& clock, const PanelSnapshot& s, int n, bool& endRun)
{
    endRun = false;
    const int direction = s.direction;
    // Forward, or an unknown direction, returns n + 1 unwrapped and leaves advanceCounter alone.
    if (direction == dirForward || direction < 0 || direction > dirWalk)
        return n + 1;

    const int len = sequenceLength(s);
    ++clock.advanceCounter;
    if (clock.advanceCounter >= len && isOneShot(s.mode) && clock.running) {
        endRun = true;
        return -1;
    }
    if (len <= 1)
        return 0;

    switch (direction) {
    case dirReverse:
        return ((n - 1 + len) % len + len) % len;
    case dirPendulum: {
        // The turn is decided before moving, so an end step plays once: with len 4, 0 1 2 3 2 1 0.
        const int d = len - 1;
        if (n >= d)
            clock.pendulumDirection = -1;
        if (n <= 0)
            clock.pendulumDirection = 1;
        return std::clamp(n + clock.pendulumDirection, 0, d);
    }
    case dirRandom: {
        const float u = float(stepGeneratorNext(clock.stepGenerator));
        const int index = int(u * 0.5f * float(len));
        // u can round up to 2.0 as a float, which would give len; the clamp keeps the index in
        // range.
        return std::clamp(index, 0, len - 1);
    }
    case dirWalk:
    default: {
        const float u = float(stepGeneratorNext(clock.stepGenerator));
        const int step = (u - 1.0f < 0.0f) ? -1 : 1;
        return ((n + len + step) % len + len) % len;
    }
    }
}

bool passCompleted(const StepClock& clock, const PanelSnapshot& s, int oldStep, int newStep)
{
    if (s.direction == dirForward || s.direction < 0 || s.direction > dirWalk)
        return newStep <= oldStep;
    // Relies on directionNext having already counted this advance.
    const int len = sequenceLength(s);
    return len > 0 && clock.advanceCounter % len == 0;
}

void applyRowShift(PanelSnapshot& s, const DeepValues& deep)
{
    const float bleed = float(std::clamp(deep[deep::bleed], 0, 100));
    std::array<float, kSteps>* rows[3] = { &s.a, &s.b, &s.c };
    for (int r = 0; r < 3; ++r) {
        const int shift = std::clamp(deep[size_t(deep::shiftA + r)], -11, 11);
        if (shift == 0 && bleed == 0.0f)
            continue;
        // Reads from a copy, since the row is overwritten in place. With shift 2, step 0 takes old
        // step 10; full bleed mixes in half of the step before that.
        const std::array<float, kSteps> old = *rows[r];
        for (int i = 0; i < kSteps; ++i) {
            const int from = (12 + i - shift) % 12;
            const float cur = old[size_t(from)];
            const float prev = old[size_t((from + 11) % 12)];
            (*rows[r])[size_t(i)] = cur + (prev - cur) * bleed * 0.005f;
        }
    }
    s.direction = deep[deep::direction];
    s.swing = float(deep[deep::swing]) * 0.01f;
    const float inertia = float(deep[deep::inertia]) / 100.0f;
    s.portA = std::max(s.portA, inertia);
    s.portB = std::max(s.portB, inertia);
}

void computePlayFlags(std::array<bool, kSteps>& flags, const DeepValues& deep, int64_t loopCount,
                      float chanceModulation, uint32_t& outputGenerator)
{
    for (int k = 0; k < kSteps; ++k) {
        const int64_t everyN = std::max(1, deep[size_t(deep::everyN + k)]);
        // With every-N 4, loop counts 3, 7 and 11 match. A step that fails here draws nothing,
        // which keeps the generator's sequence dependent on matching steps only.
        if ((loopCount + 1) % everyN != 0) {
            flags[size_t(k)] = false;
            continue;
        }
        const float chance = std::clamp(float(deep[size_t(deep::chance + k)]) + 100.0f * chanceModulation, 0.0f, 100.0f);
        // The draw stays below 1, so chance 0 never plays and 100 always does.
        flags[size_t(k)] = chance > 100.0f * outputGeneratorNext(outputGenerator);
    }
}

int ratchetCount(const DeepValues& deep, int k, float ratchetModulation, bool bounce, bool burst)
{
    // Modulation 0.5 gives 3.5, rounded to 4.
    const long modulation = long(roundHalfAway(7.0 * double(ratchetModulation)));
    const long count = long(deep[size_t(deep::ratchet + knobOf(k))]) + modulation + (bounce ? 1 : 0) + (burst ? 1 : 0);
    return int(std::clamp(count, 1L, 8L));
}

int64_t maxNoteLength(bool grid, int maxNotePercent, double delay, double increment)
{
    if (!grid || maxNotePercent == 0 || !(increment > 0.0))
        return kUnlimitedNote;
    // Samples left after the delay, scaled by the percentage: delay 0.25, increment 1/1024 and 50
    // % give 384.
    const double samples = std::floor((1.0 - delay) / increment * double(maxNotePercent) / 100.0);
    return std::max<int64_t>(1, int64_t(samples));
}

} // namespace snurk
