/*
 * Turns the panel settings into a phase increment per sample, and maps a count of elapsed steps
 * onto a step, a phase and positions for rows B and C. updateIncrement combines the rate from
 * stepRate, modulated through clockSourceVoltage, with the current step's time factor. relocate
 * places the clock through locate, which walks the active steps by their time factors. All lasting
 * state sits in the caller's StepClock. relocate has to come after startClock, whose reset would
 * wipe the position.
 */
#include "processor/Clock.h"

#include "engine/PortableMath.h"
#include "engine/StepTiming.h"
#include "processor/StepCore.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {

int divisionIndex(float speed)
{
    const double d = std::floor(double(speed) * 8.0);
    // Written as a negated comparison so that NaN also lands on 0. At the top, a speed of 1.0
    // gives 8 and is held to 7.
    if (!(d >= 0.0))
        return 0;
    return int(std::min(d, 7.0));
}

double clockSourceVoltage(const PanelSnapshot& s, const StepClock& c)
{
    double v = 0.0;
    switch (s.clockSource) {
    case 1: v = c.targetA; break;
    case 2: v = c.targetB; break;
    case 3: v = double(c.targetA) + double(c.targetB) * (s.fine ? 1.0 / 12.0 : 1.0); break;
    case 0:
    default: v = c.outC; break;
    }
    return std::clamp(v, 0.0, 5.0) * double(s.clockDepth);
}

double stepRate(const PanelSnapshot& s, const StepClock& c)
{
    // Synced, 120 BPM at 0.25 beats per step gives 8 steps per second; free, speed 0 to 1 spans
    // 0.25 to 30 Hz exponentially.
    const double base = s.synk
        ? s.tempo / 60.0 / kBeatsPerStep[divisionIndex(s.speed)]
        : 0.25 * pmath::pow(120.0, std::clamp(double(s.speed), 0.0, 1.0));
    // Grid mode skips the modulation, and the final clamp with it.
    if (s.grid)
        return base;

    double lin = s.linIn, x2 = s.x2In, d2 = s.d2In;
    const double v = clockSourceVoltage(s, c);
    switch (s.clockTarget) {
    case 1: lin += v; break;
    case 2: x2 += v; break;
    case 3: d2 += v; break;
    default: break;
    }
    lin = std::clamp(lin, 0.0, 10.0);
    x2 = std::clamp(x2, 0.0, 10.0);
    d2 = std::clamp(d2, 0.0, 10.0);
    // lin is linear, 5 doubling the rate; x2 and d2 are exponential, each unit doubling or halving
    // it.
    const double rate = base * (1.0 + lin / 5.0) * pmath::exp2(x2) / pmath::exp2(d2);
    return std::clamp(rate, 0.01, 2000.0);
}

void updateIncrement(StepClock& c, const PanelSnapshot& s)
{
    // gears, lengths or the delay may have changed: the gear rule looks again
    lookAgain(c);
    c.rate = stepRate(s, c);
    c.factor = timeFactor(s, c.creepTime, c.step);
    const double m = s.grid ? 1.0 : c.rateMultiplier;
    setIncrement(c, std::clamp(c.rate / std::max(c.factor, 0.05) * m, 0.005, 2000.0) / c.sampleRate);
}

// Leaves running and started alone; stopClock and startClock set those themselves.
void resetPosition(StepClock& c)
{
    c.step = 0;
    c.pendingStep = 0;
    setPhase(c, 0.0);
    c.rateMultiplier = 1.0;
    c.gateLeft = 0;
    c.triggerPending = -1;
    c.posB = c.posC = 0;
    c.gearAccB = c.gearAccC = 0.0;
    lookAgain(c);
    c.subStepsB = c.subStepsC = 0;
}

void stopClock(StepClock& c)
{
    c.running = false;
    c.started = false;
    resetPosition(c);
}

void startClock(StepClock& c, const PanelSnapshot& s)
{
    if (c.running || isStepped(s.mode))
        return;
    resetPosition(c);
    // a step taken by hand while stopped must not hide the run's first step
    c.started = false;
    c.running = true;
}

Location locate(const PanelSnapshot& s, const StepClock& c, double x)
{
    Location where;
    if (!std::isfinite(x))
        return where;

    // Room for 24 steps, so cycleLength must not exceed that.
    int steps[24];
    double factors[24];
    int count = 0;
    const int last = cycleLength(s.mode);
    for (int i = 0; i < last; ++i) {
        // A reset of 5 ends the cycle before index 4, leaving steps 0 to 3; values below 2 never
        // cut it.
        if (s.reset >= 2 && i % 12 == s.reset - 1)
            break;
        const int cable = s.cable[size_t(i % 12)];
        if (cable == cableStartStop)
            break;
        if (cable == cableStepIn)
            continue;
        steps[count] = i;
        factors[count] = timeFactor(s, c.creepTime, i);
        ++count;
    }
    if (count == 0)
        return where;

    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += factors[i];
    double remainder = std::fmod(x, sum);
    if (remainder < 0.0)
        remainder += sum;
    // the whole cycles that belong to this remainder (floor(x / sum) can round
    // up to the next cycle while the remainder is still close to sum)
    const double cycles = roundedHalfAway((x - remainder) / sum);
    bool wrapped = false;
    // A remainder within rounding of the full cycle counts as the next cycle's start, so elapsed
    // gains a whole count below.
    if (std::fabs(remainder - sum) <= 1e-9) {
        remainder = 0.0;
        wrapped = true;
    }

    int index = 0;
    // With four factors of 1, x = 9.5 leaves 1.5 after two cycles: index 1, phase 0.5, elapsed 9.
    while (index < count - 1 && !(remainder < factors[index] - 1e-10)) {
        remainder -= factors[index];
        ++index;
    }
    where.found = true;
    where.step = steps[index];
    where.phase = std::clamp(remainder / factors[index], 0.0, 0.999999);
    where.elapsed = cycles * count + index + (wrapped ? count : 0);
    return where;
}

namespace {
void relocateRow(int gear, int length, double elapsed, int& pos, double& acc)
{
    const int L = std::clamp(length, 1, 12);
    double r = std::fmod(elapsed * gearRatio(gear), double(L));
    if (!std::isfinite(r))
        return;
    if (r < 0.0)
        r += L;
    // The small offset keeps 2.9999999999 from falling back to 2; the fmod below then wraps a
    // result equal to L to 0.
    const double whole = std::floor(r + 1e-9);
    pos = int(std::fmod(whole, double(L)));
    acc = r - whole;
}
} // namespace

void relocate(StepClock& c, const PanelSnapshot& s, double x)
{
    const Location where = locate(s, c, x);
    if (!where.found)
        return;
    c.pendingStep = where.step;
    setPhase(c, where.phase);
    relocateRow(s.gearB, s.lengthB, where.elapsed, c.posB, c.gearAccB);
    relocateRow(s.gearC, s.lengthC, where.elapsed, c.posC, c.gearAccC);
    lookAgain(c);
}

double stepsPerBeat(const PanelSnapshot& s, const StepClock& c)
{
    if (s.clockTarget == 0)
        return stepRate(s, c) * 60.0 / s.tempo;
    return 1.0 / kBeatsPerStep[divisionIndex(s.speed)];
}

void gridCorrection(StepClock& c, const PanelSnapshot& s, double position)
{
    if (!std::isfinite(position))
        return;
    const double target = position / kBeatsPerStep[divisionIndex(s.speed)];
    if (!s.timeOn) {
        // Shifts by the nearest fraction, at most half a step, so that phase plus one increment
        // matches the target's fraction.
        setPhase(c, c.phase + std::remainder(target - (c.phase + c.increment), 1.0));
        return;
    }
    if (c.triggerPending > 0)
        return;
    const Location where = locate(s, c, target);
    // Corrects only within the current step; a target in another step leaves the phase untouched.
    if (where.found && where.step == c.step)
        setPhase(c, std::clamp(where.phase - c.increment, 0.0, 0.999999));
}

} // namespace snurk
