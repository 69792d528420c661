/*
 * Random-walks a small offset for each knob, held in StepClock, with a pull toward zero and a hard
 * limit; the reset clears the offsets and leaves the generator where it is.
 */
#include "engine/Creep.h"

#include "engine/Random.h"

#include <algorithm>

namespace snurk {
namespace {

struct CreepRule {
    float step;
    float bound;
};

// knob units per pass and the widest offset, both scaled by KRYP
constexpr CreepRule kRowA { 0.003f, 0.01f };         // 0.01 x 0.3; 20 mV at +-1 V
constexpr CreepRule kRowA5V { 0.0006f, 0.002f };     // 0.002 x 0.3; 20 mV at +-5 V
constexpr CreepRule kRowB { 0.014f, 0.045f };
constexpr CreepRule kRowC { 0.025f, 0.08f };
constexpr CreepRule kTime { 0.04f, 0.15f };
constexpr float kPullBack = 0.93f;

void creepArray(std::array<float, kSteps>& offsets, const CreepRule& rule, float k, uint64_t& generator)
{
    const float limit = rule.bound * k;
    for (float& o : offsets) {
        const float e = float(stepGeneratorNext(generator)) - 1.0f;
        // The old offset shrinks by 7 % before the new push, so with k = 1 row C goes from 0.08 to
        // 0.0744 plus the scaled draw.
        o = std::clamp(o * kPullBack + e * rule.step * k, -limit, limit);
    }
}

} // namespace

void creepUpdate(StepClock& c, const PanelSnapshot& s)
{
    const float k = s.creep;
    // All four calls advance the same generator, so reordering them changes which draws each row
    // gets.
    creepArray(c.creepA, s.range5 ? kRowA5V : kRowA, k, c.stepGenerator);
    creepArray(c.creepB, kRowB, k, c.stepGenerator);
    creepArray(c.creepC, kRowC, k, c.stepGenerator);
    creepArray(c.creepTime, kTime, k, c.stepGenerator);
}

void creepReset(StepClock& c)
{
    c.creepA.fill(0.0f);
    c.creepB.fill(0.0f);
    c.creepC.fill(0.0f);
    c.creepTime.fill(0.0f);
}

} // namespace snurk
