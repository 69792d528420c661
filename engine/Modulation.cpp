/*
 * Rebuilds the modulation accumulators for one step: a table of source values is filled, then each
 * active slot feeds two of them through its module and adds the scaled result to a destination.
 * perStepUpdate calls it before advancing stepCount, so the first step counts as 0. Slew and
 * sample-and-hold carry their value from step to step in moduleState; the other modules depend on
 * the current step's values and draws.
 */
#include "engine/Modulation.h"

#include "engine/DeepTable.h"
#include "engine/PortableMath.h"
#include "engine/Random.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {
namespace {

constexpr double kTwoPi = 6.28318530718;

float lfo(int64_t count, int period)
{
    // A period below 1 counts as 1, which holds the output at 0.5. A period of 4 gives 0.5, 1,
    // 0.5, 0.
    const int64_t n = std::max(1, period);
    return float(pmath::sin(kTwoPi * double(count % n) / double(n)) * 0.5 + 0.5);
}

} // namespace

void evaluateModulation(MechanicsState& m, const DeepValues& deep, const StepValues& v)
{
    m.modulation.fill(0.0f);

    const int64_t count = m.stepCount;
    float source[kModSources];
    source[srcOff] = 0.0f;
    source[srcA] = std::clamp(v.a, 0.0f, 1.0f);
    source[srcB] = std::clamp(v.b, 0.0f, 1.0f);
    source[srcC] = std::clamp(v.c, 0.0f, 1.0f);
    source[srcAB] = (source[srcA] + source[srcB]) / 2.0f;
    source[srcLfo1] = lfo(count, deep[deep::lfo1Steps]);
    source[srcLfo2] = lfo(count, deep[deep::lfo2Steps]);
    // Drawn even when no slot uses it, so choosing Noise as an input does not shift the later
    // draws.
    source[srcNoise] = outputGeneratorNext(m.generator);
    source[srcGate] = v.gate ? 1.0f : 0.0f;
    source[srcOdd] = (count % 2 != 0) ? 1.0f : 0.0f;
    source[srcRamp] = float(count % 12) / 11.0f;

    for (int slot = 0; slot < deep::kModuleSlots; ++slot) {
        const int in1 = std::clamp(deep[size_t(deep::moduleRow(slot, deep::in1))], 0, kModSources - 1);
        const int in2 = std::clamp(deep[size_t(deep::moduleRow(slot, deep::in2))], 0, kModSources - 1);
        const int module = std::clamp(deep[size_t(deep::moduleRow(slot, deep::module))], 0, int(modRandom));
        const int out = std::clamp(deep[size_t(deep::moduleRow(slot, deep::out))], 0, kModDestinations - 1);
        const int depth = std::clamp(deep[size_t(deep::moduleRow(slot, deep::depth))], -100, 100);
        // A skipped slot makes no draw and keeps its moduleState. An Off second input is allowed
        // and reads 0.
        if (out == modOff || in1 == srcOff)
            continue;

        const float l = source[in1];
        const float mIn = source[in2];
        const int n = 2 - int(std::trunc(-6.0f * mIn));      // 2 ... 8 for m in 0 ... 1
        float& state = m.moduleState[size_t(slot)];
        float x = 0.0f;
        switch (module) {
        case modAttenuate: x = l; break;
        case modMixer: x = (l + mIn) / 2.0f; break;
        case modInvert: x = 1.0f - l; break;
        case modSlew:
            // A higher second input follows faster: 5 % of the gap per step at 0, 85 % at 1.
            state += (0.8f * mIn + 0.05f) * (l - state);
            x = state;
            break;
        case modCompare: x = l > mIn ? 1.0f : 0.0f; break;
        case modAnd: x = (l >= 0.5f && mIn >= 0.5f) ? 1.0f : 0.0f; break;
        case modOr: x = (l >= 0.5f || mIn >= 0.5f) ? 1.0f : 0.0f; break;
        case modXor: x = ((l >= 0.5f) != (mIn >= 0.5f)) ? 1.0f : 0.0f; break;
        case modSampleHold:
            if (count % n == 0)
                state = l;
            x = state;
            break;
        case modSwitch: x = (count % 2 != 0) ? mIn : l; break;
        case modQuantize: x = float(roundedHalfAway(12.0 * double(l))) / 12.0f; break;
        case modDivide:
            if (out == modClock)
                x = float(-pmath::log2(double(n)) * double(l) * 0.5);
            else
                x = (count % n == 0) ? l : 0.0f;
            break;
        case modMultiply:
            if (out == modClock) {
                x = float(pmath::log2(double(n)) * double(l) * 0.5);
            } else {
                const float scaled = float(n) * l;
                // Keeps the fractional part, so the value wraps: n = 4 and l = 0.3 give 0.2.
                x = scaled - std::floor(scaled);
            }
            break;
        case modProbability: x = l > outputGeneratorNext(m.generator) ? 1.0f : 0.0f; break;
        case modRandom:
        default: x = outputGeneratorNext(m.generator) * l; break;
        }
        float& acc = m.modulation[size_t(out)];
        // Clamped after each slot, so slot order counts: 0.8 + 0.5 - 0.5 ends at 0.5, not 0.8.
        acc = std::clamp(acc + float(depth) * x / 100.0f, -1.0f, 1.0f);
    }
}

} // namespace snurk
