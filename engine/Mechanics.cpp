/*
 * Moves the output engine's random and slowly changing state on by one row-A step, and shifts
 * pitches by drift, wear and magnet. perStepUpdate draws from one generator in a fixed order, so
 * adding, dropping or moving a draw changes what a given seed plays from there on. Modulation is
 * evaluated before the play flags, ratchets and tempo, because they read its accumulators.
 * wearAndMagnet draws from the same generator, while coldStartDrift depends on its arguments
 * alone.
 */
#include "engine/Mechanics.h"

#include "engine/DeepTable.h"
#include "engine/Modulation.h"
#include "engine/PortableMath.h"
#include "engine/Random.h"
#include "engine/StepTiming.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {

void MechanicsState::reset(int seed)
{
    mutation.fill(0);
    recallCopy.fill(0);
    stepCount = 0;
    loopCount = 0;
    tempoFactor = 1.0f;
    playFlags.fill(true);
    ratchet = 1;
    // A seed of 0 or less becomes 1. variation and variationBonus stay as they are, since the song
    // section sets them.
    generator = uint32_t(std::max(1, seed));
    modulation.fill(0.0f);
    moduleState.fill(0.0f);
}

void perStepUpdate(MechanicsState& m, const DeepValues& deep, const PanelSnapshot& s, int k, const StepValues& v)
{
    const int64_t L = std::max(1, sequenceLength(s));
    m.loopCount = m.stepCount / L;

    // 1: at the start of a pass, recall or mutation, then rebirth
    if (m.stepCount % L == 0) {
        const int recall = deep[deep::recall];
        bool recalled = false;
        // At Recall 0 the test stops before drawing. At 30, a draw below 0.30 brings back the
        // offsets saved before the last mutation.
        if (recall != 0 && float(recall) > 100.0f * outputGeneratorNext(m.generator)) {
            m.mutation = m.recallCopy;
            recalled = true;
        }
        if (!recalled) {
            m.recallCopy = m.mutation;
            const float amount = float(deep[deep::mutation]) + m.variationBonus;
            for (int j = 0; j < kSteps; ++j) {
                if (deep[size_t(deep::lock + j)] != 0)
                    continue;
                if (amount > 100.0f * outputGeneratorNext(m.generator)) {
                    const int change = outputGeneratorNext(m.generator) < 0.5f ? -2 : 2;
                    m.mutation[size_t(j)] = std::clamp(m.mutation[size_t(j)] + change, -12, 12);
                }
            }
        }
        const int rebirth = deep[deep::rebirth];
        if (rebirth != 0 && m.loopCount > 0 && m.loopCount % rebirth == 0)
            m.mutation.fill(0);
    }

    // 2: the modulation matrix
    evaluateModulation(m, deep, v);

    // 3: fracture and contact
    const float u1 = outputGeneratorNext(m.generator);
    const float u2 = outputGeneratorNext(m.generator);
    const bool fractureHit = float(deep[deep::fracture]) > 400.0f * u1;
    const float r = 200.0f * u2;
    const float contact = float(deep[deep::contact]);
    // Both outcomes share one draw: at Contact 100 a draw below 0.5 is a bounce, and below 0.25 a
    // miss as well.
    const bool miss = contact * 0.5f > r;
    const bool bounce = contact > r;

    // 4: play flags, then a contact miss or Sparse silences the step
    computePlayFlags(m.playFlags, deep, m.loopCount, m.modulation[modChance], m.generator);
    if (miss || (m.variation == varSparse && m.stepCount % 4 != 0))
        m.playFlags.fill(false);

    // 5: ratchets
    m.ratchet = ratchetCount(deep, k, m.modulation[modRatchet], bounce, m.variation == varBurst);

    // 6, 7: fracture and the tempo factor with the flywheel
    float fracture = 1.0f;
    if (fractureHit)
        fracture = outputGeneratorNext(m.generator) < 0.5f ? 0.5f : 2.0f;
    const float target = float(pmath::exp2(2.0 * double(m.modulation[modClock]))) * fracture
                         * (m.variation == varHalf ? 0.5f : 1.0f);
    const int flywheel = deep[deep::flywheel];
    if (flywheel != 0 && m.stepCount == 0)
        m.tempoFactor = 0.25f;
    // At Flywheel 0 the factor jumps to its target. At 100 it covers 5 % of the gap per step, so
    // from 0.25 toward 1 the first step gives 0.2875.
    m.tempoFactor += (1.0f - float(flywheel) * 0.95f / 100.0f) * (target - m.tempoFactor);

    // 8
    ++m.stepCount;
}

float coldStartDrift(float c, double t, int row)
{
    if (!(c > 0.0f))
        return 0.0f;
    const double p = 1.37 * double(row);
    // The drift fades with a time constant of 30 seconds, to about 37 % after the first 30.
    const double d = pmath::exp(-t / 30.0);
    const double g = (0.4 * pmath::sin(2.0 * p + 0.071 * t + 1.0) + 0.6 * pmath::sin(0.23 * t + p) + 1.0) * 0.25 * d;
    const double w = (0.5 * pmath::sin(0.61 * t + 3.1 * p) + 0.5 * pmath::sin(1.9 * t + p)) * 0.015 * d;
    return float((g + w) * double(c));
}

double wearAndMagnet(MechanicsState& m, const DeepValues& deep, double note, int baseNote)
{
    const int wear = deep[deep::wear];
    if (wear != 0) {
        const double u = outputGeneratorNext(m.generator);
        // The spread stops growing after 60 passes; Wear 100 then moves a note by up to 3
        // semitones either way.
        note += (u - 0.5) * std::min(0.1 * double(m.loopCount), 6.0) * double(wear) / 100.0;
    }
    const int magnet = deep[deep::magnet];
    if (magnet != 0) {
        const double b = baseNote;
        // The nearest octave of the base note: from base 60, note 67 is drawn to 72, and Magnet 50
        // leaves it at 69.5.
        const double octave = roundedHalfAway((note - b) / 12.0) * 12.0 + b;
        note += (octave - note) * double(magnet) / 100.0;
    }
    return note;
}

} // namespace snurk
