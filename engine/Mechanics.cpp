#include "engine/Mechanics.h"

#include "engine/DeepTable.h"
#include "engine/Random.h"
#include "engine/StepTiming.h"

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
    generator = uint32_t(std::max(1, seed));
    modulation.fill(0.0f);
    moduleState.fill(0.0f);
}

void perStepUpdate(MechanicsState& m, const DeepValues& deep, const PanelSnapshot& s, int k, const StepValues&)
{
    const int64_t L = std::max(1, sequenceLength(s));
    m.loopCount = m.stepCount / L;

    // play flags for the twelve steps, then the Sparse variation
    computePlayFlags(m.playFlags, deep, m.loopCount, m.modulation[modChance], m.generator);
    if (m.variation == varSparse && m.stepCount % 4 != 0)
        m.playFlags.fill(false);

    m.ratchet = ratchetCount(deep, k, m.modulation[modRatchet], false, m.variation == varBurst);

    const float target = float(std::exp2(2.0 * double(m.modulation[modClock]))) * (m.variation == varHalf ? 0.5f : 1.0f);
    m.tempoFactor = target;

    ++m.stepCount;
}

float coldStartDrift(float c, double t, int row)
{
    if (!(c > 0.0f))
        return 0.0f;
    const double p = 1.37 * double(row);
    const double d = std::exp(-t / 30.0);
    const double g = (0.4 * std::sin(2.0 * p + 0.071 * t + 1.0) + 0.6 * std::sin(0.23 * t + p) + 1.0) * 0.25 * d;
    const double w = (0.5 * std::sin(0.61 * t + 3.1 * p) + 0.5 * std::sin(1.9 * t + p)) * 0.015 * d;
    return float((g + w) * double(c));
}

double wearAndMagnet(MechanicsState& m, const DeepValues& deep, double note, int baseNote)
{
    const int wear = deep[deep::wear];
    if (wear != 0) {
        const double u = outputGeneratorNext(m.generator);
        note += (u - 0.5) * std::min(0.1 * double(m.loopCount), 6.0) * double(wear) / 100.0;
    }
    const int magnet = deep[deep::magnet];
    if (magnet != 0) {
        const double b = baseNote;
        const double octave = double(std::lround((note - b) / 12.0)) * 12.0 + b;
        note += (octave - note) * double(magnet) / 100.0;
    }
    return note;
}

} // namespace snurk
