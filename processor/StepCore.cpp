/*
 * Moves the sequencer one sample at a time: the phase advances, reaching 1 selects the next step,
 * and that step's trigger fires once the phase passes its delay. The trigger sets row A and the
 * gate, while rows B and C either follow it or step at their own gear ratio. All running state
 * sits in StepClock and the settings come from PanelSnapshot. Each fully worked sample ends by
 * noting how far later samples may pass without this work, so anything that changes positions or
 * settings must make those notes void.
 */
#include "processor/StepCore.h"

#include "engine/Creep.h"
#include "engine/PortableMath.h"
#include "engine/StepTiming.h"
#include "processor/Clock.h"

#include <algorithm>
#include <cmath>

namespace snurk {
namespace {

// Gears 0 and 1 share a ratio but not a behaviour: gear 0 ties the row to the main step and
// trigger, gear 1 keeps the row's own position.
constexpr double kGearRatios[9] = { 1.0, 1.0, 0.75, 2.0 / 3.0, 0.5, 1.25, 4.0 / 3.0, 1.5, 2.0 };

inline float bipolar(float v, bool range5) { return (v * 2.0f - 1.0f) * (range5 ? 5.0f : 1.0f); }

// Advances to the next step with wrap, RESET, KABEL skip and stop. Returns
// whether a step happened (false: the run ended).
bool nextStep(StepClock& c, const PanelSnapshot& s, int skipsBefore = 0);

// Settles a finished step: the row is owed floor(ratio + acc) moves, less the subSteps gearRule
// already made, and the fraction carries over. At 0.75 from acc 0, four steps owe 0, 1, 1 and 1
// moves and leave acc at 0.75, 0.5, 0.25 and 0.
void gearBoundary(int gear, int length, int& pos, int& subSteps, double& acc)
{
    const int L = std::clamp(length, 1, 12);
    const double sum = gearRatio(gear) + acc;
    // The small margin keeps sums such as three times 2/3 from falling just short of a whole
    // number; the max below then stops acc from going slightly negative.
    const double whole = std::floor(sum + 1e-9);
    acc = std::max(sum - whole, 0.0);
    pos = int((pos + int64_t(whole) - subSteps + 3 * L) % L);
    pos = (pos + L) % L;
}

bool nextStep(StepClock& c, const PanelSnapshot& s, int skipsBefore)
{
    const int old = c.step;
    const int cycle = cycleLength(s.mode);
    // A manual step on a stopped clock is not a one-shot run, so it wraps to the start where a run
    // would end.
    const bool oneShotRun = isOneShot(s.mode) && c.running;

    int n = c.step;
    int skips = skipsBefore;
    for (;;) {
        bool ended = false;
        n = directionNext(c, s, n, ended);
        if (ended) {
            endRun(c);
            return false;
        }
        if (n >= cycle) {
            if (oneShotRun) {
                endRun(c);
                return false;
            }
            n = 0;
        }
        // With reset at 5, index 4 is replaced by 0 and steps 0 to 3 repeat. Index 16 matches as
        // well, because of the modulo.
        if (s.reset >= 2 && n % 12 == s.reset - 1) {
            if (oneShotRun && n != 0) {
                endRun(c);
                return false;
            }
            n = 0;
        }
        const int cable = s.cable[size_t(n % 12)];
        if (cable == cableStartStop) {
            endRun(c);
            return false;
        }
        if (cable == cableStepIn) {
            // Without this limit, a pattern in which every reachable step is skipped would loop
            // for ever.
            if (++skips >= 24) {
                endRun(c);
                return false;
            }
            continue;
        }
        break;
    }

    c.step = n;
    if (s.creep > 0.0f && passCompleted(c, s, old, n))
        creepUpdate(c, s);
    // Called once for each completed step, however many steps were skipped on the way, so skipped
    // steps do not move the geared rows.
    gearBoundary(s.gearB, s.lengthB, c.posB, c.subStepsB, c.gearAccB);
    gearBoundary(s.gearC, s.lengthC, c.posC, c.subStepsC, c.gearAccC);
    return true;
}

// The phase below which the gear rule cannot take another row step: k only
// grows once progress x ratio + acc + 1e-10 reaches subSteps + 1. The margin
// keeps the exact rule deciding every sample near the crossing.
double gearCheckPhase(const StepClock& c, double ratio, int subSteps, double acc)
{
    // Solves the gear rule for progress. Ratio 1.5, acc 0.5 and no sub-steps need progress 1/3;
    // with a trigger delay of 0.1 that is phase 0.1 + 0.9 / 3 = 0.4.
    const double needed = (double(subSteps) + 1.0 - acc - 1e-10) / ratio;
    if (!(needed > 0.0))
        return -1.0;
    return c.triggerDelay + needed * (1.0 - c.triggerDelay) - 1e-9;
}

// The gear rule for row B or C on one sample; returns whether the row took a
// new value.
[[gnu::always_inline]] inline bool gearRule(StepClock& c, int gear, int length, int& pos, int& subSteps, double acc,
                                            double& check,
              bool trigger, bool began, bool firstStep, bool manual)
{
    const int g = std::clamp(gear, 0, 8);
    if (g == 0)
        return trigger;
    const int L = std::clamp(length, 1, 12);
    // The length can shrink while the row stands beyond it: position 10 with length 4 becomes 2.
    // This precedes the early returns so that the position is brought inside even when the row
    // does not move.
    if (pos < 0 || pos >= L)
        pos = ((pos % L) + L) % L;
    // gearBoundary has already counted the old step's moves, so the count starts afresh and the
    // old check phase no longer applies.
    if (began) {
        subSteps = 0;
        check = -1.0;
    }
    if (!c.started || (c.triggerPending > 0 && !trigger))
        return false;
    if (!trigger && c.phase < check)
        return false;

    // Progress runs from 0 at the trigger to 1 at the end of the step, so a delayed trigger
    // squeezes the row's moves into the time left. The delay must stay below 1.
    const double progress = std::max(0.0, (c.phase - c.triggerDelay) / (1.0 - c.triggerDelay));
    // floor of a value that is never below -1e-9; truncation agrees with it
    // wherever the comparison below can come out true
    const double steps = progress * kGearRatios[g] + acc + 1e-10;
    const int k = steps > 0.0 ? int(steps) : 0;
    bool moved = false;
    if (subSteps < k && c.running) {
        pos = (pos + k - subSteps) % L;
        subSteps = k;
        moved = true;
    }
    // Worked out after the move, since the next crossing depends on the updated subSteps.
    check = gearCheckPhase(c, kGearRatios[g], subSteps, acc);
    if (moved)
        return true;
    // A row that did not move still takes its value at a trigger where its own step starts too. At
    // ratio 0.5, acc alternates between 0 and 0.5, so every second trigger counts.
    return trigger && (firstStep || acc < 1e-9 || manual);
}

} // namespace

namespace detail {
void arrive(float& out, float target) { out = target; }
} // namespace detail

double gearRatio(int gear) { return kGearRatios[std::clamp(gear, 0, 8)]; }

float knobA(const PanelSnapshot& s, const StepClock& c, int i)
{
    return std::clamp(s.a[size_t(i)] + c.creepA[size_t(i)], 0.0f, 1.0f);
}

float knobB(const PanelSnapshot& s, const StepClock& c, int i)
{
    return std::clamp(s.b[size_t(i)] + c.creepB[size_t(i)], 0.0f, 1.0f);
}

float knobC(const PanelSnapshot& s, const StepClock& c, int i)
{
    return std::clamp(s.c[size_t(i)] + c.creepC[size_t(i)], 0.0f, 1.0f);
}

float rowAVoltage(const PanelSnapshot& s, const StepClock& c, int step)
{
    // Here rows A and B form one row of 24: step 13 reads knob 1 of row B. The double modulo also
    // brings negative steps into range, -1 becoming 23.
    if (isRow24(s.mode)) {
        const int i = ((step % 24) + 24) % 24;
        return bipolar(i < 12 ? knobA(s, c, i) : knobB(s, c, i - 12), s.range5);
    }
    return bipolar(knobA(s, c, knobOf(step)), s.range5);
}

int rowBIndex(const PanelSnapshot& s, const StepClock& c)
{
    return s.gearB == 0 ? knobOf(c.step) : knobOf(c.posB);
}

int rowCIndex(const PanelSnapshot& s, const StepClock& c)
{
    return s.gearC == 0 ? knobOf(c.step) : knobOf(c.posC);
}

float rowBVoltage(const PanelSnapshot& s, const StepClock& c)
{
    // Row B's knobs serve as the second half of row A in this mode, so B repeats A's voltage.
    if (isRow24(s.mode))
        return rowAVoltage(s, c, c.step);
    return bipolar(knobB(s, c, rowBIndex(s, c)), s.range5);
}

float rowCVoltage(const PanelSnapshot& s, const StepClock& c)
{
    return knobC(s, c, rowCIndex(s, c)) * 5.0f;
}

float glideCoefficient(float port, double sampleRate)
{
    if (!(port > 0.001f))
        return 1.0f;
    const double p = port;
    // One-pole smoothing with a time constant of 1.5 p^2 + 0.002 seconds. A port of 0.5 gives
    // 0.377 s, or about 0.000055 per sample at 48 kHz.
    return float(1.0 - pmath::exp(-1.0 / ((1.5 * p * p + 0.002) * sampleRate)));
}

// The coefficients are kept in the clock, so this must run again after a change of portA, portB or
// the sample rate.
void updateGlide(StepClock& c, const PanelSnapshot& s)
{
    c.glideA = glideCoefficient(s.portA, c.sampleRate);
    c.glideB = glideCoefficient(s.portB, c.sampleRate);
}

void resetClock(StepClock& c)
{
    c.rateMultiplier = 1.0;
    c.triggerPending = -1;
    c.running = c.started = c.stepFlag = false;
    c.step = c.pendingStep = 0;
    // Writing c.phase alone would not last: the next movePhase rebuilds it from phaseBase and
    // phaseCount.
    setPhase(c, 0.0);
    c.subStepsB = c.subStepsC = 0;
    c.gateLeft = c.gateLength = 0;
    c.posB = c.posC = 0;
    c.gearAccB = c.gearAccC = 0.0;
    lookAgain(c);
    c.outA = c.outB = c.outC = 0.0f;
    c.targetA = c.targetB = 0.0f;
    c.newB = c.newC = false;
    c.elapsedSamples = 0;
    creepReset(c);
}

void endRun(StepClock& c)
{
    c.running = c.started = c.stepFlag = false;
    resetPosition(c);
}

void glideSamples(StepClock& c, int samples)
{
    // the two rows glide apart, each in a register; a row that arrived stays
    auto row = [samples](float& out, float target, float coefficient) {
        if (out == target)
            return;
        float o = out;
        for (int i = 0; i < samples; ++i)
            glide(o, target, coefficient);
        out = o;
    };
    row(c.outA, c.targetA, c.glideA);
    row(c.outB, c.targetB, c.glideB);
}

bool idleAdvance(StepClock& c, const PanelSnapshot& s, int samples)
{
    const bool settled = c.outA == c.targetA && c.outB == c.targetB;
    // Returning false leaves the clock untouched, so the caller can still take the same samples
    // one by one.
    if (c.running || c.stepFlag || c.gateLeft > 0 || !settled)
        return false;
    // nothing but time moves: the same as that many calls of advanceSample,
    // which keep the geared rows' positions inside their lengths
    c.newB = c.newC = false;
    c.elapsedSamples += samples;
    auto wrapInto = [](int& pos, int length) {
        const int L = std::clamp(length, 1, 12);
        if (pos < 0 || pos >= L)
            pos = ((pos % L) + L) % L;
    };
    if (!isRow24(s.mode) && std::clamp(s.gearB, 0, 8) != 0)
        wrapInto(c.posB, s.lengthB);
    if (std::clamp(s.gearC, 0, 8) != 0)
        wrapInto(c.posC, s.lengthC);
    return true;
}

// Returns whether the trigger fired on this sample, which can be later than the sample on which
// the step began.
bool advanceSampleFully(StepClock& c, const PanelSnapshot& s)
{
    c.newB = c.newC = false;
    ++c.elapsedSamples;

    bool began = false, manual = false, firstStep = false;

    // 2: the phase of a started run, or a manual step
    if (c.started || (!c.running && !c.stepFlag)) {
        const bool flag = c.stepFlag;
        c.stepFlag = false;
        if (flag || c.running) {
            // A manual step puts the phase at the end of the step, so it takes the same path as a
            // normal crossing and leaves no overshoot.
            if (flag)
                setPhase(c, 1.0);
            else
                movePhase(c, 1);
            if (c.phase >= 0.9999999999) {
                setPhase(c, std::max(0.0, c.phase - 1.0));
                const double oldIncrement = c.increment;
                if (nextStep(c, s)) {
                    updateIncrement(c, s);
                    // The overshoot is rescaled to keep its duration. 0.0004 at an increment of
                    // 0.001 is 0.4 of a sample, and at 0.0005 it becomes 0.0002, still 0.4.
                    if (oldIncrement > 0.0)
                        setPhase(c, c.phase * (c.increment / oldIncrement));
                    began = true;
                    manual = flag;
                }
            }
        }
    }

    // 3: the first step of a run
    if ((c.running || c.stepFlag) && !c.started) {
        manual = c.stepFlag;
        c.stepFlag = false;
        c.started = true;
        c.pendulumDirection = 1;
        c.advanceCounter = 0;
        if (s.direction == dirReverse) {
            const int len = sequenceLength(s);
            // Reverse counts from the end: with length 8 and pendingStep 2, the run starts at step
            // 5.
            c.step = len - (c.pendingStep % len) - 1;
        } else {
            c.step = c.pendingStep;
        }
        c.pendingStep = 0;
        const int cable = s.cable[size_t(knobOf(c.step))];
        if (cable == cableStartStop) {
            endRun(c);
            return false;
        }
        if (cable == cableStepIn) {
            // skipped like any other: the step after it begins, its phase carried
            const double oldIncrement = c.increment;
            // The 1 counts the step being skipped here towards nextStep's limit.
            if (!nextStep(c, s, 1))
                return false;
            updateIncrement(c, s);
            if (oldIncrement > 0.0)
                setPhase(c, c.phase * (c.increment / oldIncrement));
        }
        began = true;
        firstStep = true;
    }

    // 4: a step began
    if (began) {
        updateIncrement(c, s);
        c.triggerPending = 1;
        c.triggerDelay = triggerDelay(s, c.step, manual);
    }

    // 5 to 7: the trigger and rows B and C
    const bool trigger = c.triggerPending > 0 && c.triggerDelay <= c.phase + 1e-10;
    if (isRow24(s.mode) || s.gearB == 0)
        c.newB = trigger;
    else
        c.newB = gearRule(c, s.gearB, s.lengthB, c.posB, c.subStepsB, c.gearAccB, c.gearCheckB, trigger, began,
                          firstStep, manual);
    c.newC = s.gearC == 0 ? trigger
                          : gearRule(c, s.gearC, s.lengthC, c.posC, c.subStepsC, c.gearAccC, c.gearCheckC, trigger,
                                     began, firstStep, manual);

    if (c.newB) {
        // Row B gets a target to glide to, whereas row C below jumps straight to its voltage.
        c.targetB = rowBVoltage(s, c);
        updateIncrement(c, s);
    }
    if (c.newC) {
        c.outC = rowCVoltage(s, c);
        updateIncrement(c, s);
    }

    // 8: row A and the gate
    if (trigger) {
        c.triggerPending = -1;
        c.targetA = rowAVoltage(s, c, c.step);
        updateIncrement(c, s);
        const double stepSeconds = 1.0 / std::max(c.rate / std::max(c.factor, 0.05), 0.01);
        const double duty = std::clamp(double(s.duty), 0.0, 1.0);
        // The gate lasts 3 to 96 percent of the step. At 2 steps per second, factor 1, duty 0.5
        // and 48 kHz it is 0.495 x 24000 = 11880 samples.
        const double samples = (0.93 * duty + 0.03) * stepSeconds * c.sampleRate;
        c.gateLength = std::max<int64_t>(1, int64_t(samples));
        // A step that is switched off also cuts short a gate still open from the step before.
        c.gateLeft = s.stepOn[size_t(knobOf(c.step))] ? c.gateLength : 0;
    } else if (c.gateLeft > 0) {
        --c.gateLeft;
    }

    // 9: glide
    glide(c.outA, c.targetA, c.glideA);
    glide(c.outB, c.targetB, c.glideB);

    // what the following samples may pass by quickly
    const bool gearedB = !isRow24(s.mode) && s.gearB != 0;
    const bool gearedC = s.gearC != 0;
    // A row outside its length still needs gearRule to wrap it, so no sample may be passed quickly
    // until that is done.
    c.quietWhilePending = (!gearedB || detail::insideLength(c.posB, s.lengthB))
                          && (!gearedC || detail::insideLength(c.posC, s.lengthC));
    // The earliest event wins: with row checks at 0.4 and 0.7 the limit is 0.4. A check of -1
    // forces the next sample to be worked in full.
    double below = c.quietWhilePending ? 0.9999999999 : -1.0;
    if (gearedB)
        below = std::min(below, c.gearCheckB);
    if (gearedC)
        below = std::min(below, c.gearCheckC);
    c.quietBelow = below;
    return trigger;
}

} // namespace snurk
