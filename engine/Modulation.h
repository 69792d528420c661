#pragma once
// The modulation matrix: eleven step-synchronous sources, six module slots
// (two inputs, one of fifteen modules, a destination and a depth) and eight
// destination accumulators. Evaluated once per row-A step.

#include "engine/Mechanics.h"

namespace snurk {

enum ModSource { srcOff = 0, srcA, srcB, srcC, srcAB, srcLfo1, srcLfo2, srcNoise, srcGate, srcOdd, srcRamp, kModSources };

enum Module {
    modAttenuate = 0, modMixer, modInvert, modSlew, modCompare, modAnd, modOr, modXor, modSampleHold,
    modSwitch, modQuantize, modDivide, modMultiply, modProbability, modRandom
};

// Rebuilds the accumulators in m.modulation from the step's row values; the
// count is m.stepCount. Draws the output generator once for Noise and once
// for each active Probability or Random slot, in slot order.
void evaluateModulation(MechanicsState& m, const DeepValues& deep, const StepValues& v);

} // namespace snurk
