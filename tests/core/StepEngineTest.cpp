// The step engine: rates, step boundaries, modes, RESET, KABEL, gears, the
// gate, voltages, glide, per-step time, drag, swing and directions.

#include "Sequencer.h"

#include "engine/DeepTable.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace snurk;
using namespace snurk::test;

namespace {
std::vector<int> seq(std::initializer_list<int> v) { return v; }
}

TEST(StepRate, SynkAndFreeRunning)
{
    PanelSnapshot s;
    StepClock c;
    s.tempo = 120.0;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 8.0);                     // SPEED 0.7: sixteenths
    // whole notes at SPEED 0, then halves, quarters, eighths, triplets ...
    for (auto [speed, rate] : { std::pair { 0.0f, 0.5 }, { 0.2f, 1.0 }, { 0.3f, 2.0 }, { 0.45f, 4.0 }, { 0.5f, 6.0 },
                                { 0.7f, 8.0 }, { 0.8f, 12.0 }, { 0.99f, 16.0 }, { 1.0f, 16.0 } }) {
        s.speed = speed;
        EXPECT_DOUBLE_EQ(stepRate(s, c), rate) << speed;
    }
    s.synk = false;
    s.speed = 0.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 0.25);                    // one step every 4 s
    s.speed = 1.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 30.0);
    s.speed = 7.0f;                                           // damaged value, clamped
    EXPECT_DOUBLE_EQ(stepRate(s, c), 30.0);
}

TEST(StepRate, ClockInputsAndSource)
{
    PanelSnapshot s;
    StepClock c;
    s.x2In = 1.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 16.0);                    // each volt doubles
    s.x2In = 3.0f;
    s.d2In = 3.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 8.0);                     // and halves
    s.x2In = s.d2In = 0.0f;
    s.linIn = 5.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 16.0);                    // 5 V on LINEAR IN doubles
    s.linIn = 0.0f;

    // row C at 2.5 V routed to x2-VOLT with CLOCK DEPTH 0.4: one volt
    c.outC = 2.5f;
    s.clockTarget = 2;
    s.clockDepth = 0.4f;
    EXPECT_NEAR(stepRate(s, c), 16.0, 1e-5);
    // row A below 0 V clamps to 0
    s.clockSource = 1;
    c.targetA = -0.8f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 8.0);
    // A+B with FINE: B counts a twelfth
    s.clockSource = 3;
    s.clockDepth = 1.0f;
    c.targetA = 0.5f;
    c.targetB = 6.0f;
    s.fine = true;
    EXPECT_NEAR(clockSourceVoltage(s, c), 1.0, 1e-6);
    // under the host grid the inputs are ignored
    s.grid = true;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 8.0);
    // extremes are held to 0.01 ... 2000 steps per second
    s.grid = false;
    s.clockTarget = 0;
    s.x2In = 10.0f;
    s.speed = 1.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 2000.0);
    s.x2In = 0.0f;
    s.d2In = 10.0f;
    s.synk = false;
    s.speed = 0.0f;
    EXPECT_DOUBLE_EQ(stepRate(s, c), 0.01);
}

TEST(StepCore, StepsLast6000SamplesAt120BpmSixteenths)
{
    Sequencer q;
    q.start();
    q.run(6000 * 5 + 1);
    EXPECT_EQ(q.times(), (std::vector<int64_t> { 0, 6000, 12000, 18000, 24000, 30000 }));
    EXPECT_EQ(q.steps(), seq({ 0, 1, 2, 3, 4, 5 }));
}

TEST(StepCore, FreeRunningBoundaries)
{
    Sequencer slow;
    slow.s.synk = false;
    slow.s.speed = 0.0f;
    slow.start();
    slow.run(192000 * 2 + 1);
    EXPECT_EQ(slow.times(), (std::vector<int64_t> { 0, 192000, 384000 }));

    Sequencer fast;
    fast.s.synk = false;
    fast.s.speed = 1.0f;
    fast.start();
    fast.run(1600 * 3 + 1);
    EXPECT_EQ(fast.times(), (std::vector<int64_t> { 0, 1600, 3200, 4800 }));
}

TEST(StepCore, ResetCableStepInAndStartStop)
{
    struct Case { int mode; int reset; int cable3; int samples; std::vector<int> steps; bool runsAfter; };
    const Case cases[] = {
        { 1, 5, 0, 6000 * 6, { 0, 1, 2, 3, 0, 1 }, true },               // b, RESET "5"
        { 1, 0, 1, 6000 * 4, { 0, 1, 3, 4 }, true },                      // KABEL 3 on STEP IN
        { 1, 0, 2, 6000 * 4, { 0, 1 }, false },                           // KABEL 3 on START/STOP IN
        { 1, 1, 0, 6000 * 13, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 }, true },   // RESET "1" changes nothing
        { 2, 0, 0, 6000 * 14, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, false },    // c: once
        { 2, 4, 0, 6000 * 6, { 0, 1, 2 }, false },                       // c with RESET "4"
        { 4, 0, 0, 6000 * 25, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0 }, true },
        { 4, 0, 1, 6000 * 4, { 0, 1, 3, 4 }, true },                      // e: KABEL 3 skips step 3 ...
        { 5, 6, 0, 6000 * 8, { 0, 1, 2, 3, 4 }, false },                 // f with RESET "6"
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " reset " << k.reset << " cable " << k.cable3);
        Sequencer q;
        q.s.mode = k.mode;
        q.s.reset = k.reset;
        q.s.cable[2] = k.cable3;
        q.start();
        q.run(k.samples);
        EXPECT_EQ(q.steps(), k.steps);
        EXPECT_EQ(q.c.running, k.runsAfter);
        if (!k.runsAfter) {
            EXPECT_EQ(q.c.step, 0);          // back to step 1
            EXPECT_FALSE(q.c.started);
        }
    }

    // ... and, in a 24-step mode, step 15 too (cable of knob 3)
    Sequencer e;
    e.s.mode = 4;
    e.s.cable[2] = cableStepIn;
    e.start();
    e.run(6000 * 14);
    EXPECT_EQ(e.steps(), seq({ 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15 }));
}

TEST(StepCore, AllSkippedCycleEndsTheRun)
{
    Sequencer q;
    q.s.cable.fill(cableStepIn);
    q.s.cable[0] = cableNone;
    q.start();
    q.run(6000 * 3);
    EXPECT_EQ(q.steps(), seq({ 0, 0, 0 }));          // step 1 is the only one left

    Sequencer all;
    all.s.cable.fill(cableStepIn);
    all.start();
    all.run(100);
    EXPECT_TRUE(all.triggers.empty());
    EXPECT_FALSE(all.c.running);
}

TEST(StepCore, SteppedModesMoveOnlyByHand)
{
    Sequencer q;
    q.s.mode = 0;
    q.start();                                       // START does nothing in a stepped mode
    EXPECT_FALSE(q.c.running);
    q.run(50000);
    EXPECT_TRUE(q.triggers.empty());

    q.stepOnce(100);                                 // the first STEP plays step 1
    q.stepOnce(100);
    q.stepOnce(100);
    EXPECT_EQ(q.steps(), seq({ 0, 1, 2 }));
    EXPECT_EQ(q.times(), (std::vector<int64_t> { 50000, 50100, 50200 }));
    EXPECT_TRUE(q.c.started);
    EXPECT_FALSE(q.c.running);

    // mode d: 24 steps by hand, the 25th wraps
    Sequencer d;
    d.s.mode = 3;
    for (int i = 0; i < 25; ++i) d.stepOnce(10);
    EXPECT_EQ(d.steps().back(), 0);
    EXPECT_EQ(d.steps()[23], 23);
}

TEST(StepCore, ManualStepForcesTheNextStepWhileRunning)
{
    Sequencer q;
    q.start();
    q.run(1000);
    q.stepOnce(1);
    EXPECT_EQ(q.steps(), seq({ 0, 1 }));
    EXPECT_EQ(q.times().back(), 1000);
}

TEST(StepCore, GearsTwoToOneAndOneToTwo)
{
    Sequencer fast;
    fast.s.gearB = 8;        // 2:1
    fast.start();
    fast.run(6000 * 3);
    EXPECT_EQ(fast.newB, (std::vector<int64_t> { 0, 3000, 6000, 9000, 12000, 15000 }));
    EXPECT_EQ(fast.c.posB, 5);

    Sequencer slow;
    slow.s.gearB = 4;        // 1:2
    std::vector<int> positions;
    slow.start();
    for (int i = 0; i < 6; ++i) {
        slow.run(6000);
        positions.push_back(slow.c.posB);
    }
    EXPECT_EQ(slow.newB, (std::vector<int64_t> { 0, 12000, 24000 }));
    EXPECT_EQ(positions, seq({ 0, 0, 1, 1, 2, 2 }));

    // a shorter row wraps at its length
    Sequencer len;
    len.s.gearC = 1;         // 1:1, own position
    len.s.lengthC = 3;
    len.start();
    std::vector<int> c;
    for (int i = 0; i < 7; ++i) { len.run(6000); c.push_back(len.c.posC); }
    EXPECT_EQ(c, seq({ 0, 1, 2, 0, 1, 2, 0 }));
}

TEST(StepCore, GearStepsFollowTheTriggerDelay)
{
    Sequencer q;
    q.s.gearB = 8;           // 2:1
    q.s.slapOn = true;
    q.s.slap.fill(1.0f);     // delay 0.45 of every step
    q.start();
    q.run(6000 * 2);
    // trigger at 0.45 of the step, the second row step half-way through the rest
    ASSERT_EQ(q.newB.size(), 4u);
    EXPECT_EQ(q.newB[0], 2700);
    EXPECT_NEAR(double(q.newB[1]), 2700 + 0.5 * 3300, 1.0);
    EXPECT_EQ(q.newB[2], 6000 + 2700);
}

TEST(StepCore, ThreeQuarterGearCarriesItsFraction)
{
    Sequencer q;
    q.s.gearB = 2;           // 3:4
    q.start();
    q.run(6000 * 8 + 1);
    // three row steps for every four main steps
    EXPECT_EQ(q.c.posB, 6);
    EXPECT_EQ(q.newB.size(), 6u + 1u);
}

TEST(StepCore, Row24ModeMapsRows)
{
    Sequencer q;
    q.s.mode = 4;
    for (int i = 0; i < 12; ++i) {
        q.s.a[size_t(i)] = float(i) / 24.0f;
        q.s.b[size_t(i)] = float(i + 12) / 24.0f;
        q.s.c[size_t(i)] = float(i) / 12.0f;
    }
    q.start();
    q.run(6000 * 24);
    ASSERT_EQ(q.triggers.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        const auto& t = q.triggers[size_t(i)];
        EXPECT_NEAR(t.a, (float(i) / 24.0f) * 2.0f - 1.0f, 1e-6) << i;   // a1..a12, b1..b12
        EXPECT_FLOAT_EQ(t.b, t.a) << i;                                    // B equals A
        EXPECT_NEAR(t.c, float(i % 12) / 12.0f * 5.0f, 1e-5) << i;         // c1..c12 twice
    }
}

TEST(StepCore, VoltagesAndRanges)
{
    PanelSnapshot s;
    StepClock c;
    s.a[0] = 0.0f; s.a[1] = 0.5f; s.a[2] = 1.0f;
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 0), -1.0f);
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 1), 0.0f);
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 2), 1.0f);
    s.range5 = true;
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 0), -5.0f);
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 2), 5.0f);
    s.c[0] = 0.6f;
    EXPECT_FLOAT_EQ(rowCVoltage(s, c), 3.0f);                 // unipolar 0 ... 5 V
    s.a[3] = 1.7f;                                           // damaged values are held to 0 ... 1
    EXPECT_FLOAT_EQ(rowAVoltage(s, c, 3), 5.0f);
    c.creepA[1] = 0.1f;                                      // creep moves the knob
    EXPECT_NEAR(rowAVoltage(s, c, 1), 1.0f, 1e-5);
}

TEST(StepCore, GateLengthFromDuty)
{
    for (auto [duty, expected] : { std::pair { 0.0f, 180 }, { 1.0f, 5760 }, { 0.5f, 2970 } }) {
        Sequencer q;
        q.s.duty = duty;
        q.start();
        q.run(1);
        EXPECT_EQ(q.c.gateLength, expected) << duty;          // 3 % ... 96 % of 6000
        int64_t open = 1;
        while (q.c.gateLeft > 0 && open < 7000) { q.run(1); ++open; }
        EXPECT_EQ(open, expected + 1) << duty;                 // counts down one per sample
    }

    Sequencer off;
    off.s.stepOn[0] = false;                                  // a step switched off opens no gate
    off.start();
    off.run(1);
    EXPECT_EQ(off.c.gateLeft, 0);
    EXPECT_EQ(off.triggers.size(), 1u);                       // but still takes its time and moves A
}

TEST(StepCore, GlideReaches63PercentAfter1502ms)
{
    Sequencer q;
    q.s.portA = 1.0f;
    q.s.a.fill(1.0f);                                         // 0 V -> +1 V at the first step
    q.start();
    q.run(int64_t(1.502 * 48000));
    EXPECT_NEAR(q.c.outA, 1.0f - std::exp(-1.0f), 2e-4);

    Sequencer jump;
    jump.s.a[0] = 1.0f;                                       // PORT-A 0: A jumps
    jump.start();
    jump.run(1);
    EXPECT_FLOAT_EQ(jump.c.outA, 1.0f);
    EXPECT_FLOAT_EQ(glideCoefficient(0.0005f, 48000.0), 1.0f);
}

TEST(StepTiming, BarLockFactors)
{
    PanelSnapshot s;
    std::array<float, kSteps> creep {};
    s.timeOn = true;
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(timeFactor(s, creep, i), 1.0);

    s.time[0] = 1.0f;
    EXPECT_NEAR(timeFactor(s, creep, 0), 24.0 / 13.0, 1e-12);
    EXPECT_NEAR(timeFactor(s, creep, 5), 12.0 / 13.0, 1e-12);

    s.time.fill(0.0f);
    s.time[0] = 1.0f;
    EXPECT_NEAR(timeFactor(s, creep, 0), 3.2, 1e-12);
    EXPECT_NEAR(timeFactor(s, creep, 1), 0.8, 1e-12);

    s.lockBar = false;
    EXPECT_DOUBLE_EQ(timeFactor(s, creep, 0), 2.0);
    EXPECT_DOUBLE_EQ(timeFactor(s, creep, 1), 0.5);

    // only steps 1 to 4 count with RESET "5"; a START/STOP IN on 3 keeps 1 and 2
    s.lockBar = true;
    s.time.fill(0.5f);
    s.time[0] = 1.0f;
    s.reset = 5;
    EXPECT_NEAR(timeFactor(s, creep, 0), 2.0 * 4.0 / 5.0, 1e-12);
    s.reset = 0;
    s.cable[2] = cableStartStop;
    EXPECT_NEAR(timeFactor(s, creep, 0), 2.0 * 2.0 / 3.0, 1e-12);
    s.cable[2] = cableStepIn;                                  // skipped steps do not count
    EXPECT_NEAR(timeFactor(s, creep, 0), 2.0 * 11.0 / 12.0, 1e-12);

    s.grid = true;
    EXPECT_DOUBLE_EQ(timeFactor(s, creep, 0), 1.0);
}

TEST(StepTiming, TimeFactorStretchesSteps)
{
    Sequencer q;
    q.s.timeOn = true;
    q.s.lockBar = false;
    q.s.time[0] = 1.0f;      // twice as long
    q.s.time[1] = 0.0f;      // half as long
    q.start();
    q.run(12000 + 3000 + 1);
    EXPECT_EQ(q.times(), (std::vector<int64_t> { 0, 12000, 15000 }));

    // LAS TAKT: one step at TID 0 among steps at TID 1 gets the factor
    // 0.5 x 12 / 22.5, far shorter than any step without the lock, and so
    // does its gate; the bar stays 12 steps long
    Sequencer bar;
    bar.s.timeOn = true;
    bar.s.time.fill(1.0f);
    bar.s.time[3] = 0.0f;
    bar.start();
    bar.run(72000 + 1);
    std::vector<int64_t> expected;
    for (int64_t k = 0, t = 0; k <= 12; ++k) {
        expected.push_back(t);
        t += k == 3 ? 1600 : 6400;
    }
    EXPECT_EQ(bar.times(), expected);
    Sequencer shortGate;
    shortGate.s = bar.s;
    shortGate.start();
    shortGate.run(6400 * 3 + 1);
    EXPECT_NEAR(double(shortGate.c.gateLength), (0.93 * 0.5 + 0.03) * 1600.0, 1.0);
}

TEST(StepTiming, DragAndSwingDelays)
{
    PanelSnapshot s;
    s.slapOn = true;
    s.slap[1] = 1.0f;
    s.swing = 1.0f;
    EXPECT_DOUBLE_EQ(triggerDelay(s, 1, false), 0.89);         // the largest delay
    EXPECT_DOUBLE_EQ(triggerDelay(s, 0, false), 0.0);          // step 1: no swing, no drag
    EXPECT_DOUBLE_EQ(triggerDelay(s, 3, false), 0.44);         // swing on the 4th step
    EXPECT_DOUBLE_EQ(triggerDelay(s, 1, true), 0.0);           // a manual step never waits
    s.grid = true;
    EXPECT_DOUBLE_EQ(triggerDelay(s, 1, false), 0.0);
    s.grid = false;
    s.slapOn = false;
    EXPECT_DOUBLE_EQ(triggerDelay(s, 1, false), 0.44);

    // the first step of a run started by START waits for its drag
    Sequencer q;
    q.s.slapOn = true;
    q.s.slap[0] = 0.5f;
    q.start();
    q.run(6000);
    EXPECT_EQ(q.times(), (std::vector<int64_t> { 1350 }));     // 0.225 of 6000
    Sequencer m;
    m.s.slapOn = true;
    m.s.slap.fill(0.5f);
    m.s.mode = 0;
    m.stepOnce(10);
    EXPECT_EQ(m.times(), (std::vector<int64_t> { 0 }));
}

TEST(StepTiming, Directions)
{
    auto order = [](int direction, int mode, int reset, int steps) {
        Sequencer q;
        q.s.direction = direction;
        q.s.mode = mode;
        q.s.reset = reset;
        q.start();
        q.run(int64_t(6000) * steps);
        return q;
    };
    EXPECT_EQ(order(dirPendulum, 1, 0, 26).steps(),
              seq({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3 }));
    EXPECT_EQ(order(dirReverse, 1, 0, 14).steps(), seq({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 10 }));
    EXPECT_EQ(order(dirReverse, 1, 5, 6).steps(), seq({ 3, 2, 1, 0, 3, 2 }));

    // a one-shot run in Reverse ends after len advances
    auto once = order(dirReverse, 2, 0, 20);
    EXPECT_EQ(once.steps(), seq({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
    EXPECT_FALSE(once.c.running);

    // Walk moves one step either way; over length 1 it stays on step 1
    auto walk = order(dirWalk, 1, 0, 200);
    const auto w = walk.steps();
    for (size_t i = 1; i < w.size(); ++i)
        EXPECT_TRUE((w[i] - w[i - 1] + 12) % 12 == 1 || (w[i - 1] - w[i] + 12) % 12 == 1) << i;
    for (int s : order(dirWalk, 1, 2, 20).steps())
        EXPECT_EQ(s, 0);

    // Random stays in the sequence and visits all of it
    auto random = order(dirRandom, 1, 7, 300);
    std::vector<int> seen(12, 0);
    for (int s : random.steps()) { ASSERT_GE(s, 0); ASSERT_LT(s, 6); ++seen[size_t(s)]; }
    for (int i = 0; i < 6; ++i) EXPECT_GT(seen[size_t(i)], 20);
}

TEST(StepTiming, StepGeneratorIsSeededOncePerInstance)
{
    auto draw = [](StepClock& c) {
        PanelSnapshot s;
        s.direction = dirRandom;
        std::vector<int> out;
        int n = 0;
        bool ended = false;
        for (int i = 0; i < 20; ++i) out.push_back(n = directionNext(c, s, n, ended));
        return out;
    };
    StepClock a, b;
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));                   // the same seed in every instance
    resetClock(a);
    EXPECT_NE(draw(a), first);                   // a reset does not reseed
}

TEST(StepTiming, PassDetection)
{
    StepClock c;
    PanelSnapshot s;
    EXPECT_TRUE(passCompleted(c, s, 11, 0));
    EXPECT_FALSE(passCompleted(c, s, 3, 4));
    s.direction = dirPendulum;
    c.advanceCounter = 24;
    EXPECT_TRUE(passCompleted(c, s, 1, 0));
    c.advanceCounter = 13;
    EXPECT_FALSE(passCompleted(c, s, 1, 0));
}

TEST(StepTiming, RowShiftBleedAndInertia)
{
    PanelSnapshot s;
    for (int i = 0; i < 12; ++i) s.a[size_t(i)] = float(i) / 11.0f;
    const auto original = s.a;
    DeepValues d = defaultDeepValues();

    PanelSnapshot plain = s;
    applyRowShift(plain, d);
    EXPECT_EQ(plain.a, original);                             // shift 0, Bleed 0: unchanged

    d[deep::shiftA] = 1;
    PanelSnapshot plus = s;
    applyRowShift(plus, d);
    EXPECT_FLOAT_EQ(plus.a[0], original[11]);                 // knob 12 plays on step 1
    EXPECT_FLOAT_EQ(plus.a[1], original[0]);
    d[deep::shiftA] = -11;
    PanelSnapshot minus = s;
    applyRowShift(minus, d);
    EXPECT_EQ(minus.a, plus.a);                               // -11 equals +1

    d[deep::shiftA] = 0;
    d[deep::bleed] = 100;                                     // half way to the step before
    PanelSnapshot bled = s;
    applyRowShift(bled, d);
    EXPECT_FLOAT_EQ(bled.a[3], (original[3] + original[2]) / 2.0f);
    EXPECT_FLOAT_EQ(bled.a[0], (original[0] + original[11]) / 2.0f);

    d[deep::inertia] = 40;
    d[deep::direction] = 2;
    d[deep::swing] = 25;
    PanelSnapshot inert = s;
    inert.portB = 0.7f;
    applyRowShift(inert, d);
    EXPECT_FLOAT_EQ(inert.portA, 0.4f);
    EXPECT_FLOAT_EQ(inert.portB, 0.7f);
    EXPECT_EQ(inert.direction, 2);
    EXPECT_FLOAT_EQ(inert.swing, 0.25f);
}

TEST(StepTiming, PlayFlagsEveryNAndRatchets)
{
    DeepValues d = defaultDeepValues();
    std::array<bool, kSteps> flags {};
    uint32_t generator = 1;
    for (int64_t loop = 0; loop < 50; ++loop) {
        computePlayFlags(flags, d, loop, 0.0f, generator);
        for (bool f : flags) EXPECT_TRUE(f);                  // chance 100, every-N 1
    }

    d[deep::everyN + 2] = 3;
    d[deep::chance + 5] = 0;
    std::vector<int64_t> plays;
    for (int64_t loop = 0; loop < 9; ++loop) {
        computePlayFlags(flags, d, loop, 0.0f, generator);
        if (flags[2]) plays.push_back(loop);
        EXPECT_FALSE(flags[5]);                               // chance 0 never plays
    }
    EXPECT_EQ(plays, (std::vector<int64_t> { 2, 5, 8 }));      // passes 3, 6, 9

    // one draw per step whose every-N matches
    uint32_t g1 = 7, g2 = 7;
    computePlayFlags(flags, d, 0, 0.0f, g1);                  // step 3 does not match on pass 1
    for (int i = 0; i < 11; ++i) outputGeneratorNext(g2);
    EXPECT_EQ(g1, g2);

    // modulated chance: +1 opens chance 0, -1 closes chance 100
    computePlayFlags(flags, d, 2, 1.0f, generator);
    EXPECT_TRUE(flags[5]);
    computePlayFlags(flags, d, 2, -1.0f, generator);
    EXPECT_FALSE(flags[0]);

    d[deep::ratchet + 3] = 8;
    EXPECT_EQ(ratchetCount(d, 3, 1.0f / 7.0f, false, false), 8);      // 8 + 1 stays 8
    EXPECT_EQ(ratchetCount(d, 0, 0.5f, false, false), 5);              // 7 x 0.5 rounds to 4
    EXPECT_EQ(ratchetCount(d, 0, 0.0f, true, true), 3);
    EXPECT_EQ(ratchetCount(d, 0, -1.0f, false, false), 1);
}

TEST(StepTiming, MaxNoteLengthOnlyUnderTheGrid)
{
    const double increment = 1.0 / 6000.0;
    EXPECT_EQ(maxNoteLength(false, 90, 0.0, increment), kUnlimitedNote);
    EXPECT_EQ(maxNoteLength(true, 0, 0.0, increment), kUnlimitedNote);
    EXPECT_EQ(maxNoteLength(true, 90, 0.0, increment), 5400);
    EXPECT_EQ(maxNoteLength(true, 50, 0.5, increment), 1500);
    EXPECT_EQ(maxNoteLength(true, 1, 0.0, 0.9), 1);
}

TEST(Clock, RelocationToElapsedSteps)
{
    PanelSnapshot s;
    StepClock c;
    s.gearB = 2;                                       // 3:4
    startClock(c, s);
    relocate(c, s, 24.0);                              // the third cycle, step 1
    EXPECT_EQ(c.pendingStep, 0);
    EXPECT_DOUBLE_EQ(c.phase, 0.0);
    EXPECT_EQ(c.posB, 6);                              // 24 x 0.75 = 18 -> 6
    EXPECT_NEAR(c.gearAccB, 0.0, 1e-9);

    relocate(c, s, 29.25);
    EXPECT_EQ(c.pendingStep, 5);
    EXPECT_NEAR(c.phase, 0.25, 1e-9);

    s.cable[1] = cableStepIn;                          // 11 active steps
    s.reset = 0;
    const Location l = locate(s, c, 12.0);
    EXPECT_EQ(l.step, 2);                              // 11 steps per cycle: one cycle + step 3
    EXPECT_DOUBLE_EQ(l.elapsed, 12.0);

    const Location back = locate(s, c, -1.0);          // negative positions wrap
    EXPECT_EQ(back.step, 11);

    const Location none = locate(s, c, std::nan(""));
    EXPECT_FALSE(none.found);
    s.cable.fill(cableStepIn);
    EXPECT_FALSE(locate(s, c, 5.0).found);
}

TEST(Clock, RelocationWithStepTimes)
{
    PanelSnapshot s;
    StepClock c;
    s.timeOn = true;
    s.lockBar = false;
    s.time[0] = 1.0f;                                  // step 1 takes 2 units
    Location l = locate(s, c, 1.0);
    EXPECT_EQ(l.step, 0);
    EXPECT_NEAR(l.phase, 0.5, 1e-12);
    l = locate(s, c, 2.5);
    EXPECT_EQ(l.step, 1);
    EXPECT_NEAR(l.phase, 0.5, 1e-12);
    l = locate(s, c, 13.0 - 1e-10);                    // within 1e-9 of a whole cycle: next cycle
    EXPECT_EQ(l.step, 0);
    EXPECT_DOUBLE_EQ(l.elapsed, 12.0);
}

TEST(Clock, WholeCyclesCountOnceWhateverTheRounding)
{
    PanelSnapshot s;
    StepClock c;
    s.timeOn = true;
    s.lockBar = false;
    for (int i = 0; i < 12; ++i) s.time[size_t(i)] = 0.1f + 0.07f * float(i);
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) sum += timeFactor(s, c.creepTime, i);
    for (int k = 1; k < 400; ++k) {
        const Location l = locate(s, c, double(k) * sum);
        ASSERT_TRUE(l.found);
        EXPECT_EQ(l.step, 0) << k;
        EXPECT_DOUBLE_EQ(l.elapsed, 12.0 * k) << k;
    }
}
