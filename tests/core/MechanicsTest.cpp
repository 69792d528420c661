// The worn machine: creep, cold-start drift, mutation, recall, rebirth,
// contact, fracture, flywheel, wear and magnet, and the modulation matrix.

#include "CoreFixture.h"

#include "engine/Creep.h"
#include "engine/DeepTable.h"
#include "engine/Mechanics.h"
#include "engine/Modulation.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace snurk;
using namespace snurk::test;

namespace {

// A bench for the per-step mechanics: a test changes deep or values, runs steps, then looks at m.
// Each machine begins with the same reset and default settings, so random results repeat from run
// to run.
struct Machine {
    MechanicsState m;
    DeepValues deep = defaultDeepValues();
    PanelSnapshot panel;
    StepValues values;

    Machine() { m.reset(1); }

    // one row-A step for each of the given number of steps, step index k = count mod 12
    void steps(int n)
    {
        // The index comes from the running step count, so a later call goes on where the last one
        // ended. On a new machine steps(12) is one whole pass, and steps(1) followed by steps(11)
        // is the same pass in two parts.
        for (int i = 0; i < n; ++i)
            perStepUpdate(m, deep, panel, int(m.stepCount % 12), values);
    }

    // Fills one row of the modulation matrix. Depth is a signed percentage: 50 passes on half of
    // the source, -100 all of it with the sign turned.
    void slot(int s, int in1, int in2, int module, int out, int depth)
    {
        deep[size_t(deep::moduleRow(s, deep::in1))] = in1;
        deep[size_t(deep::moduleRow(s, deep::in2))] = in2;
        deep[size_t(deep::moduleRow(s, deep::module))] = module;
        deep[size_t(deep::moduleRow(s, deep::out))] = out;
        deep[size_t(deep::moduleRow(s, deep::depth))] = depth;
    }
};

} // namespace

TEST(Mechanics, CreepWandersWithinItsBoundsAndHemReturns)
{
    StepClock c;
    PanelSnapshot s;
    s.creep = 1.0f;
    // The largest offset seen so far, regardless of sign, for row A, row B, row C and step time,
    // in that order.
    float widest[4] = {};
    for (int pass = 0; pass < 500; ++pass) {
        creepUpdate(c, s);
        for (int i = 0; i < 12; ++i) {
            widest[0] = std::max(widest[0], std::fabs(c.creepA[size_t(i)]));
            widest[1] = std::max(widest[1], std::fabs(c.creepB[size_t(i)]));
            widest[2] = std::max(widest[2], std::fabs(c.creepC[size_t(i)]));
            widest[3] = std::max(widest[3], std::fabs(c.creepTime[size_t(i)]));
        }
    }
    EXPECT_LE(widest[0], 0.01f);
    EXPECT_LE(widest[1], 0.045f);
    EXPECT_LE(widest[2], 0.08f);
    EXPECT_LE(widest[3], 0.15f);
    EXPECT_GT(widest[0], 0.005f);      // it does move
    // The same clock goes on, so it may still hold row A offsets near 0.01 from the wider range.
    // They have to come back inside the new limit, a fifth of the old one.
    s.range5 = true;                   // 20 mV at +-5 V as well
    for (int pass = 0; pass < 200; ++pass) creepUpdate(c, s);
    for (float o : c.creepA) EXPECT_LE(std::fabs(o), 0.002f);

    // the first draws of a pass: one per element, A first
    StepClock d;
    // Replays the generator beside the clock: a new StepClock starts from this seed, so the first
    // draw here is the one that moves step 0 of row A. An added or reordered draw in creepUpdate
    // breaks this check.
    uint64_t g = kStepGeneratorSeed;
    const float e = float(stepGeneratorNext(g)) - 1.0f;
    // The snapshot is shared with the checks above; left on, the narrow limit of 0.002 would apply
    // to this pass as well.
    s.range5 = false;
    creepUpdate(d, s);
    EXPECT_FLOAT_EQ(d.creepA[0], std::clamp(e * 0.003f, -0.01f, 0.01f));

    creepReset(c);
    for (float o : c.creepB) EXPECT_EQ(o, 0.0f);
}

TEST(Mechanics, ColdStartDrift)
{
    EXPECT_EQ(coldStartDrift(0.0f, 0.0, 0), 0.0f);
    // At time 0 only the slow part counts: (0.4 * sin(1) + 1) * 0.25 = 0.334 of an octave. The
    // faster wobble is still zero.
    EXPECT_NEAR(coldStartDrift(1.0f, 0.0, 0), 0.334, 0.001);      // four semitones sharp
    EXPECT_NEAR(coldStartDrift(0.5f, 0.0, 0), 0.167, 0.001);
    // the envelope falls to 37 % after 30 s and 5 % after 90 s
    const double g30 = (0.4 * std::sin(0.071 * 30 + 1) + 0.6 * std::sin(0.23 * 30) + 1) * 0.25 * std::exp(-1.0);
    // The expected drift is a slow swing plus a small fast wobble, both multiplied by exp(-t /
    // 30), which is exp(-1) here.
    const double w30 = (0.5 * std::sin(0.61 * 30) + 0.5 * std::sin(1.9 * 30)) * 0.015 * std::exp(-1.0);
    EXPECT_NEAR(coldStartDrift(1.0f, 30.0, 0), g30 + w30, 1e-6);
    EXPECT_NE(coldStartDrift(1.0f, 10.0, 1), coldStartDrift(1.0f, 10.0, 0));   // row B wobbles otherwise
    // After 90 s the envelope is exp(-3), about 0.05. Swing and wobble together reach at most
    // 0.515, so the drift stays below 0.026 and under this limit of 0.03.
    EXPECT_LT(std::fabs(coldStartDrift(1.0f, 90.0, 0)), 0.05f * 0.6f);
}

TEST(Mechanics, MutationStaysWithinAnOctaveAndSparesLockedSteps)
{
    Machine x;
    x.deep[deep::mutation] = 100;
    // Locks step index 4, which must then stay at 0 although mutation is at its maximum.
    x.deep[deep::lock + 4] = 1;
    int moved = 0;
    for (int pass = 0; pass < 200; ++pass) {
        const auto before = x.m.mutation;
        x.steps(12);
        for (int j = 0; j < 12; ++j) {
            EXPECT_LE(std::abs(x.m.mutation[size_t(j)]), 12);
            // Steps now at the limit are left out, because one that was at 12 and drew +2 is held
            // there and has not moved. Every other unlocked step must have moved by exactly 2.
            if (j != 4 && std::abs(x.m.mutation[size_t(j)]) < 12)
                EXPECT_EQ(std::abs(x.m.mutation[size_t(j)] - before[size_t(j)]), 2);   // +-2 every pass
            moved += x.m.mutation[size_t(j)] != before[size_t(j)];
        }
        EXPECT_EQ(x.m.mutation[4], 0);
    }
    // 200 passes of 11 unlocked steps allow up to 2200 moves.
    EXPECT_GT(moved, 1000);
}

TEST(Mechanics, RecallFreezesThePattern)
{
    Machine x;
    x.deep[deep::mutation] = 100;
    x.steps(12 * 5);
    // Copied out now, because the machine goes on updating its own copy as it runs.
    const auto beforeLast = x.m.recallCopy;
    // Mutation stays at 100, so a pattern that stands still shows that recall wins over it.
    x.deep[deep::recall] = 100;
    x.steps(12);
    EXPECT_EQ(x.m.mutation, beforeLast);      // back to before the last mutation ...
    for (int pass = 0; pass < 10; ++pass) {
        x.steps(12);
        EXPECT_EQ(x.m.mutation, beforeLast);  // ... and kept there
    }
}

TEST(Mechanics, RebirthClearsEveryNthLoop)
{
    Machine x;
    x.deep[deep::mutation] = 100;
    x.deep[deep::rebirth] = 4;
    std::vector<int64_t> cleared;
    for (int pass = 0; pass < 13; ++pass) {
        // Looks at the pattern right after the first step of each pass; the other 11 steps then
        // complete the pass, so that the next one starts on index 0 again.
        x.steps(1);                            // the pass start
        bool zero = true;
        for (int o : x.m.mutation) zero = zero && o == 0;
        if (zero) cleared.push_back(x.m.loopCount);
        x.steps(11);
    }
    // The 13 passes are loops 0 to 12. Loop 0 is not in the list, although the pattern starts at
    // zero, because its first step already mutates.
    EXPECT_EQ(cleared, (std::vector<int64_t> { 4, 8, 12 }));
}

TEST(Mechanics, ContactSilencesAQuarterAndBounces)
{
    Machine x;
    x.deep[deep::contact] = 100;
    int silent = 0, bounced = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        x.steps(1);
        bool any = false;
        for (bool f : x.m.playFlags) any = any || f;
        // A step is silent when none of its play flags is set; a bounce is a sounding step that
        // got ratchet 2.
        silent += any ? 0 : 1;
        bounced += any && x.m.ratchet == 2 ? 1 : 0;
    }
    EXPECT_NEAR(double(silent) / n, 0.25, 0.02);
    // The share is taken of sounding steps only. A third of the remaining three quarters makes
    // about a quarter of all steps bounce.
    EXPECT_NEAR(double(bounced) / (n - silent), 1.0 / 3.0, 0.02);

    Machine none;                              // Contact 0 never silences
    none.steps(2000);
    for (bool f : none.m.playFlags) EXPECT_TRUE(f);
}

TEST(Mechanics, FlywheelAndFracture)
{
    Machine x;
    x.deep[deep::flywheel] = 100;
    x.steps(1);
    EXPECT_NEAR(x.m.tempoFactor, 0.25f + 0.05f * 0.75f, 1e-6);   // a quarter, then 5 % of the way
    // Each step closes 5 % of the gap to 1, so after 61 steps the factor is 1 - 0.75 * 0.95^61,
    // about 0.967: close to full tempo but not there.
    x.steps(60);
    EXPECT_GT(x.m.tempoFactor, 0.9f);
    EXPECT_LT(x.m.tempoFactor, 1.0f);

    Machine f;
    f.deep[deep::fracture] = 100;
    int halves = 0, doubles = 0;
    for (int i = 0; i < 8000; ++i) {
        f.steps(1);
        // Comparing floats with == works here because 0.5 and 2.0 are exact in binary. About 2000
        // of the 8000 steps should be hit, half of them each way.
        halves += f.m.tempoFactor == 0.5f;
        doubles += f.m.tempoFactor == 2.0f;
    }
    EXPECT_NEAR(double(halves + doubles) / 8000, 0.25, 0.02);
    EXPECT_NEAR(double(halves) / double(halves + doubles), 0.5, 0.05);
}

TEST(Mechanics, WearAndMagnet)
{
    MechanicsState m;
    m.reset(1);
    DeepValues d = defaultDeepValues();
    d[deep::magnet] = 100;
    // Full magnet pulls a note to the nearest octave of 48: 53 is 5 above and goes down, 55 is 7
    // above and goes up to 60.
    EXPECT_DOUBLE_EQ(wearAndMagnet(m, d, 53.0, 48), 48.0);
    EXPECT_DOUBLE_EQ(wearAndMagnet(m, d, 55.0, 48), 60.0);
    EXPECT_DOUBLE_EQ(wearAndMagnet(m, d, 54.0, 48), 60.0);   // halves away from zero
    d[deep::magnet] = 50;
    // Half strength goes half of the way, from 52 towards 48.
    EXPECT_DOUBLE_EQ(wearAndMagnet(m, d, 52.0, 48), 50.0);

    d[deep::magnet] = 0;
    d[deep::wear] = 100;
    // Wear uses a draw even while its spread is zero. Leaving that draw out would shift all later
    // random results of the machine.
    const uint32_t before = m.generator;
    EXPECT_DOUBLE_EQ(wearAndMagnet(m, d, 60.0, 48), 60.0);   // loop 0: no spread yet, one draw
    EXPECT_NE(m.generator, before);
    m.loopCount = 100;
    double widest = 0.0;
    for (int i = 0; i < 5000; ++i) widest = std::max(widest, std::fabs(wearAndMagnet(m, d, 60.0, 48) - 60.0));
    EXPECT_LE(widest, 3.0);
    // By loop 100 the spread reaches 3 semitones to each side; 5000 draws are enough to come
    // within 0.1 of that edge.
    EXPECT_GT(widest, 2.9);
}

TEST(Modulation, SourcesAndModules)
{
    Machine x;
    x.slot(0, srcLfo1, srcOff, modAttenuate, modVelocity, 100);
    std::vector<float> lfo;
    for (int i = 0; i < 16; ++i) {
        x.steps(1);
        lfo.push_back(x.m.modulation[modVelocity]);
    }
    // The values fit a sine of 16 steps centred on 0.5, which is 0.5 + 0.5 * sin(2 * pi * count /
    // 16): count 0 gives the middle, 4 the top and 12 the bottom.
    EXPECT_NEAR(lfo[4], 1.0f, 1e-6);             // the peak at count 4
    EXPECT_NEAR(lfo[12], 0.0f, 1e-6);            // the low at count 12
    EXPECT_NEAR(lfo[0], 0.5f, 1e-6);

    Machine one;                                 // LFO steps 1: constant 0.5
    // With a period of one step each count falls on the start of a cycle, where the sine is zero
    // and only the centre is left.
    one.deep[deep::lfo1Steps] = 1;
    one.slot(0, srcLfo1, srcOff, modAttenuate, modDuty, 100);
    one.steps(5);
    EXPECT_FLOAT_EQ(one.m.modulation[modDuty], 0.5f);

    Machine sh;                                  // S+H with In 2 OFF: every second step
    sh.slot(0, srcRamp, srcOff, modSampleHold, modCcA, 100);
    std::vector<float> held;
    for (int i = 0; i < 6; ++i) { sh.steps(1); held.push_back(sh.m.modulation[modCcA]); }
    // The ramp is the step index over 11. It is taken on counts 0, 2 and 4, and each value is held
    // for the step after.
    EXPECT_EQ(held, (std::vector<float> { 0.0f, 0.0f, 2.0f / 11, 2.0f / 11, 4.0f / 11, 4.0f / 11 }));
    Machine sh8;                                 // with In 2 at 1: every eighth step
    sh8.values.gate = true;
    sh8.slot(0, srcRamp, srcGate, modSampleHold, modCcA, 100);
    std::vector<int64_t> changes;
    // Lies outside the ramp's range, so that the first value, 0, counts as a change too.
    float last = -1.0f;
    for (int i = 0; i < 20; ++i) {
        sh8.steps(1);
        if (sh8.m.modulation[modCcA] != last) changes.push_back(i);
        last = sh8.m.modulation[modCcA];
    }
    // Counts 0, 8 and 16 are step indices 0, 8 and 4, so each held value differs from the one
    // before and no new sample goes unseen.
    EXPECT_EQ(changes, (std::vector<int64_t> { 0, 8, 16 }));

    Machine pitch;                               // two +1 slots on Pitch: clamped to +1
    pitch.values.gate = true;
    pitch.slot(0, srcGate, srcOff, modAttenuate, modPitch, 100);
    pitch.slot(1, srcGate, srcOff, modAttenuate, modPitch, 100);
    pitch.slot(2, srcOff, srcOff, modAttenuate, modPitch, 100);   // In 1 OFF: inert
    pitch.slot(3, srcGate, srcOff, modAttenuate, modOff, 100);     // Out OFF: inert
    pitch.slot(4, srcGate, srcOff, modAttenuate, modVelocity, 0);  // depth 0: inert
    pitch.slot(5, srcGate, srcOff, modInvert, modChance, -100);    // 1 - 1 = 0
    pitch.steps(1);
    EXPECT_FLOAT_EQ(pitch.m.modulation[modPitch], 1.0f);
    EXPECT_FLOAT_EQ(pitch.m.modulation[modVelocity], 0.0f);

    Machine ratchet;                             // +0.5 on Ratchet adds 4
    ratchet.values.gate = true;
    ratchet.slot(0, srcGate, srcOff, modAttenuate, modRatchet, 50);
    ratchet.steps(1);
    // A plain step has ratchet 1. Full modulation is worth 8, so 0.5 adds 4 and gives 5.
    EXPECT_EQ(ratchet.m.ratchet, 5);
}

TEST(Modulation, DivideAndMultiplyOnClock)
{
    struct Case { int module; float a; float factor; };
    // In 2 = A: a = 0 gives N = 2, a = 0.4 gives N = 4
    for (const Case& c : { Case { modMultiply, 0.0f, 2.0f }, Case { modDivide, 0.0f, 0.5f },
                           Case { modMultiply, 0.4f, 4.0f }, Case { modDivide, 0.4f, 0.25f } }) {
        Machine x;
        x.values.gate = true;
        x.values.a = c.a;
        x.slot(0, srcGate, srcA, c.module, modClock, 100);
        x.steps(1);
        // With the gate as In 1 at full depth, Multiply gives the tempo factor N and Divide gives
        // 1 / N, so a = 0.4 gives 4 or 0.25.
        EXPECT_FLOAT_EQ(x.m.tempoFactor, c.factor);
    }
    Machine quarter;                             // Clock -1: a quarter of the tempo
    quarter.values.gate = true;
    quarter.slot(0, srcGate, srcOff, modAttenuate, modClock, -100);
    quarter.steps(1);
    EXPECT_FLOAT_EQ(quarter.m.tempoFactor, 0.25f);
}

TEST(Modulation, DrawOrderIsFixed)
{
    // Noise draws once per evaluation; Probability and Random once per active slot
    Machine x;
    x.slot(0, srcNoise, srcOff, modProbability, modCcB, 100);
    x.slot(1, srcNoise, srcOff, modRandom, modCcA, 100);
    x.slot(2, srcOff, srcOff, modRandom, modCcA, 100);        // inactive: no draw
    uint32_t g = x.m.generator;
    // Called directly rather than through steps, so that draws made elsewhere in a step do not
    // enter the count.
    evaluateModulation(x.m, x.deep, x.values);
    // Three draws in total: one for Noise, although two slots read it, one for Probability and one
    // for Random. Equal generator states afterwards mean equal numbers of draws.
    for (int i = 0; i < 3; ++i) outputGeneratorNext(g);
    EXPECT_EQ(x.m.generator, g);
}
