// Start, stop, restart and relocation as the host, the panel buttons and an
// external clock drive them, and the host-grid correction.

#include "CoreFixture.h"

#include "engine/DeepTable.h"
#include "processor/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace snurk;
using namespace snurk::test;

TEST(Transport, HostStartRelocatesToItsPosition)
{
    CoreFixture f;
    f.set(pVaxelB, 2.0f);                      // 3:4
    f.hostPlaying(6.0);                        // quarter note 6: 24 sixteenths elapsed
    f.play(1);
    EXPECT_TRUE(f.loop->transportEventThisBlock());
    EXPECT_TRUE(f.loop->stepClock().running);
    EXPECT_EQ(f.loop->stepClock().step, 0);    // step 1 of the third cycle
    EXPECT_EQ(f.loop->stepClock().posB, 6);    // 24 x 0.75 = 18 row steps
    EXPECT_EQ(f.shared.publishedStep.load(), 0);
    EXPECT_EQ(f.shared.publishedRunning.load(), 1);
    EXPECT_DOUBLE_EQ(f.loop->bar(), 2.0 + 120.0 * 16.0 / 48000.0 / 960.0);   // 6 mod 4, then one sample

    CoreFixture mid;
    mid.hostPlaying(6.3);                      // 25.2 steps: step 2, a fifth in
    mid.play(1);
    EXPECT_EQ(mid.loop->stepClock().step, 1);
    EXPECT_NEAR(mid.loop->stepClock().phase, 0.2, 1e-9);   // the first sample plays the step as placed
}

TEST(Transport, StepsFollowTheHostToTheSample)
{
    CoreFixture f;
    f.hostPlaying(0.0);
    std::vector<int64_t> boundaries;
    int last = -1;
    for (int64_t t = 0; t < 6000 * 4 + 10; ++t) {
        f.play(1);
        if (f.loop->stepClock().step != last) {
            boundaries.push_back(t);
            last = f.loop->stepClock().step;
        }
    }
    EXPECT_EQ(boundaries, (std::vector<int64_t> { 0, 6000, 12000, 18000, 24000 }));
}

TEST(Transport, LoopJumpsRestartButTempoChangesDoNot)
{
    struct Case { double jump; bool restarts; };
    for (const Case& c : { Case { -0.06, true }, Case { -0.04, false }, Case { 0.06, true }, Case { -2.0, true } }) {
        SCOPED_TRACE(c.jump);
        CoreFixture f;
        f.hostPlaying(0.0);
        f.playFor(48000, 512);
        f.host.ppq += c.jump;
        f.play(512);
        EXPECT_EQ(f.loop->transportEventThisBlock(), c.restarts);
        EXPECT_TRUE(f.loop->stepClock().running);
        // either way the clock now stands where the host is
        const double steps = (f.host.ppq) * 4.0;
        EXPECT_EQ(f.loop->stepClock().step, int(std::floor(steps)) % 12);
    }

    // the host position moves by the tempo the previous block used: no jump
    CoreFixture tempo;
    tempo.hostPlaying(0.0);
    int events = 0;
    for (double bpm : { 120.0, 140.0, 90.0, 174.0, 60.0 }) {
        tempo.host.tempo = bpm;
        for (int i = 0; i < 20; ++i) {
            tempo.play(512);
            events += tempo.loop->transportEventThisBlock() ? 1 : 0;
        }
        EXPECT_DOUBLE_EQ(tempo.shared.publishedTempo.load(), bpm);
    }
    EXPECT_EQ(events, 1);   // the host's start
}

TEST(Transport, HostStopStopsAndFollowOffIgnoresTheHost)
{
    CoreFixture f;
    f.hostPlaying(0.0);
    f.playFor(10000, 256);
    EXPECT_TRUE(f.loop->stepClock().running);
    f.host.playing = false;
    f.play(256);
    EXPECT_FALSE(f.loop->stepClock().running);
    EXPECT_EQ(f.shared.publishedStep.load(), -1);
    EXPECT_EQ(f.shared.publishedRunning.load(), 0);

    CoreFixture off;
    off.set(pVard, 0.0f);
    off.hostPlaying(0.0);
    off.playFor(10000, 256);
    EXPECT_FALSE(off.loop->stepClock().running);
    off.shared.startStopRequest.store(1);      // START / STOP
    off.play(256);
    EXPECT_TRUE(off.loop->stepClock().running);
    EXPECT_FALSE(off.loop->snapshot().grid);
    off.host.playing = false;                   // the host's stop is not followed either
    off.play(256);
    EXPECT_TRUE(off.loop->stepClock().running);
    off.shared.startStopRequest.store(1);
    off.play(256);
    EXPECT_FALSE(off.loop->stepClock().running);
}

TEST(Transport, ButtonsModeChangesAndResync)
{
    CoreFixture f;
    f.shared.startStopRequest.store(1);
    f.play(1);
    f.playFor(6000 * 3, 500);                   // now on step 4
    EXPECT_EQ(f.loop->stepClock().step, 3);

    f.shared.restartRequest.store(1);           // RESET: back to step 1, still running
    f.play(1);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    EXPECT_TRUE(f.loop->stepClock().running);

    f.playFor(6000 * 2, 500);
    f.set(pMode, 4.0f);                          // MODE changed while running: from step 1
    f.play(1);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    EXPECT_TRUE(f.loop->stepClock().running);

    f.playFor(6000 * 2, 500);
    f.shared.resyncRequest.store(1);            // a state restore
    f.play(1);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    EXPECT_TRUE(f.loop->stepClock().running);

    f.shared.startStopRequest.store(1);         // START / STOP stops
    f.play(1);
    EXPECT_FALSE(f.loop->stepClock().running);

    f.shared.restartRequest.store(1);           // RESET while stopped stays stopped
    f.play(1);
    EXPECT_FALSE(f.loop->stepClock().running);
}

TEST(Transport, SteppedModeStartStopOnlyStops)
{
    CoreFixture f;
    f.set(pMode, 0.0f);
    f.play(1);
    for (int i = 0; i < 3; ++i) {
        f.shared.stepRequest.store(1);
        f.play(64);
    }
    EXPECT_EQ(f.loop->stepClock().step, 2);
    EXPECT_EQ(f.shared.publishedStep.load(), 2);     // stepped modes always show their step
    f.shared.startStopRequest.store(1);
    f.play(64);
    EXPECT_FALSE(f.loop->stepClock().running);
    EXPECT_EQ(f.shared.publishedStep.load(), 0);     // back to step 1, still stopped
    f.shared.stepRequest.store(1);
    f.play(64);
    EXPECT_EQ(f.loop->stepClock().step, 0);          // the first STEP plays step 1
    EXPECT_TRUE(f.loop->stepClock().started);

    CoreFixture host;                                // a host start does not run a stepped mode
    host.set(pMode, 3.0f);
    host.hostPlaying(0.0);
    host.playFor(20000, 512);
    EXPECT_FALSE(host.loop->stepClock().running);
    EXPECT_FALSE(host.loop->snapshot().grid);
}

TEST(Transport, OneShotStartedByTheHostRunsOnce)
{
    CoreFixture f;
    f.set(pMode, 2.0f);
    f.hostPlaying(0.0);
    int maxStep = 0;
    for (int i = 0; i < 12 * 6000 / 500 - 1; ++i) {
        f.play(500);
        maxStep = std::max(maxStep, f.loop->stepClock().step);
        EXPECT_TRUE(f.loop->stepClock().running);
    }
    f.playFor(2000, 500);
    EXPECT_EQ(maxStep, 11);
    EXPECT_FALSE(f.loop->stepClock().running);
    f.playFor(3000, 500);                          // the gate of step 12 has closed
    EXPECT_EQ(f.shared.publishedStep.load(), -1);
}

TEST(Transport, ExternalClockStartsAndStops)
{
    CoreFixture f;
    f.set(deepParam(deep::clockIn), 1.0f);
    f.hostPlaying(3.0);                            // FOLJ DAW has no effect with "Clock in"
    f.play(64);
    EXPECT_FALSE(f.loop->stepClock().running);
    EXPECT_FALSE(f.loop->snapshot().grid);

    f.shared.ports.transportRequest.store(1);
    f.play(64);
    EXPECT_TRUE(f.loop->stepClock().running);
    EXPECT_TRUE(f.loop->transportEventThisBlock());
    EXPECT_EQ(f.shared.ports.transportRequest.load(), 0);
    f.playFor(6500, 64);
    EXPECT_EQ(f.loop->stepClock().step, 1);

    f.shared.ports.transportRequest.store(1);      // a second start restarts
    f.play(64);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    f.shared.ports.transportRequest.store(-1);
    f.play(64);
    EXPECT_FALSE(f.loop->stepClock().running);

    CoreFixture ignored;                           // without "Clock in" the request waits unread
    ignored.shared.ports.transportRequest.store(1);
    ignored.play(64);
    EXPECT_FALSE(ignored.loop->stepClock().running);
    EXPECT_EQ(ignored.shared.ports.transportRequest.load(), 1);
}

TEST(Transport, GridFlagConditions)
{
    struct Case { const char* what; int param; float value; bool playing; bool grid; };
    const Case cases[] = {
        { "all conditions", -1, 0, true, true },
        { "host stopped", -1, 0, false, false },
        { "FOLJ DAW off", pVard, 0.0f, true, false },
        { "SYNK off", pSynk, 0.0f, true, false },
        { "DAW grid off", deepParam(deep::dawGrid), 0.0f, true, false },
        { "Clock in on", deepParam(deep::clockIn), 1.0f, true, false },
        { "mode a", pMode, 0.0f, true, false },
        { "mode d", pMode, 3.0f, true, false },
        { "mode c", pMode, 2.0f, true, true },
        { "mode f", pMode, 5.0f, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture f;
        if (c.param >= 0)
            f.set(c.param, c.value);
        f.hostPlaying(0.0);
        f.host.playing = c.playing;
        f.play(64);
        EXPECT_EQ(f.loop->snapshot().grid, c.grid);
    }

    CoreFixture none;                              // no position from the host: no grid
    none.host.available = false;
    none.play(64);
    EXPECT_FALSE(none.loop->snapshot().grid);
}

TEST(Transport, GridCorrectionKeepsTheClockOnTheHostsBeat)
{
    // a host whose position runs 0.5 % faster than its tempo says
    for (bool grid : { true, false }) {
        CoreFixture f;
        f.set(deepParam(deep::dawGrid), grid ? 1.0f : 0.0f);
        f.hostPlaying(0.0);
        f.playDrifting(400, 480, 1.005);
        const double hostSteps = f.host.ppq * 4.0;
        const auto& c = f.loop->stepClock();
        const double clockSteps = std::floor(hostSteps / 12.0) * 12.0 + c.step + c.phase;
        if (grid)
            EXPECT_NEAR(clockSteps, hostSteps, 0.01);
        else
            EXPECT_GT(std::fabs(clockSteps - hostSteps), 0.1);   // the free clock drifts away
    }
}

TEST(Transport, GridCorrectionWithStepTimesOnlySnapsTheCurrentStep)
{
    CoreFixture f;
    f.set(pTidPa, 1.0f);
    f.hostPlaying(0.0);
    f.playDrifting(200, 480, 1.002);
    const double hostSteps = f.host.ppq * 4.0;
    const auto& c = f.loop->stepClock();
    EXPECT_EQ(c.step, int(std::floor(hostSteps)) % 12);
}

TEST(Transport, RequestsAreConsumedOncePerBlock)
{
    CoreFixture f;
    f.set(pMode, 0.0f);
    f.play(1);
    f.shared.stepRequest.store(1);
    f.shared.stepRequest.store(1);      // set twice before the block: one step
    f.play(64);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    EXPECT_EQ(f.shared.stepRequest.load(), 0);

    f.set(pKryp, 1.0f);
    f.set(pMode, 1.0f);
    f.shared.startStopRequest.store(1);
    f.playFor(48000 * 2, 512);          // sixteen passes of creep
    EXPECT_NE(f.loop->stepClock().creepB[3], 0.0f);
    f.shared.homeRequest.store(1);      // HEM
    f.play(1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(f.loop->stepClock().creepA[size_t(i)], 0.0f);
        EXPECT_EQ(f.loop->stepClock().creepTime[size_t(i)], 0.0f);
    }
}

TEST(Transport, RowShiftAppliesToTheBlockNotThePanel)
{
    CoreFixture f;
    f.set(stepParam(11, stepA), 0.9f);
    f.set(deepParam(deep::shiftA), 1.0f);
    f.play(64);
    EXPECT_FLOAT_EQ(f.loop->snapshot().a[0], 0.9f);          // knob 12 plays on step 1
    EXPECT_FLOAT_EQ(f.loop->panelBeforeMemory().a[0], 0.5f);
    f.play(64);                                             // no accumulation from block to block
    EXPECT_FLOAT_EQ(f.loop->snapshot().a[0], 0.9f);
    EXPECT_FLOAT_EQ(f.loop->snapshot().a[1], 0.5f);
}

TEST(Transport, StartAfterAManualStepPlaysStepOne)
{
    CoreFixture f;
    f.shared.stepRequest.store(1);             // a STEP while stopped in mode b
    f.play(100);
    EXPECT_TRUE(f.loop->stepClock().started);
    f.shared.startStopRequest.store(1);
    f.play(1);
    EXPECT_TRUE(f.loop->stepClock().running);
    EXPECT_EQ(f.loop->stepClock().step, 0);
    EXPECT_GT(f.loop->stepClock().gateLeft, 0);  // step 1 fired at once
}

TEST(Transport, DroppedBlocksAreNotTakenForAJump)
{
    CoreFixture f;
    f.hostPlaying(0.0);
    f.playFor(48000, 512);
    {
        SharedState::BulkWrite bulk(f.shared);
        f.playFor(512 * 4, 512);                // four blocks dropped while the host moves on
    }
    f.play(512);
    EXPECT_FALSE(f.loop->transportEventThisBlock());
    EXPECT_TRUE(f.loop->stepClock().running);
}

TEST(Transport, StoppedRowsStayInsideTheirLength)
{
    CoreFixture f;
    f.set(pMode, 0.0f);
    f.set(pVaxelB, 1.0f);                      // 1:1, its own position
    for (int i = 0; i < 8; ++i) {
        f.shared.stepRequest.store(1);
        f.play(64);
    }
    f.play(6000);                              // the gate closes: nothing left to do
    EXPECT_EQ(f.shared.publishedPosB.load(), 7);
    f.set(pLangdB, 4.0f);
    f.play(64);
    EXPECT_EQ(f.shared.publishedPosB.load(), 3);
}

// Hosts that hand over their position in coarse ticks (1/1920 beat is 12.5
// samples at 120 BPM and 48 kHz): the steps still fall on the exact samples.
TEST(HostGrid, CoarsePositionsGiveExactSteps)
{
    for (int block : { 128, 441, 512, 1024 }) {
        for (double ticks : { 0.0, 960.0, 1920.0, 15360.0 }) {
            SCOPED_TRACE(testing::Message() << "block " << block << ", ticks " << ticks);
            CoreFixture f;
            f.hostTicksPerBeat = ticks;
            f.hostPlaying(0.0);
            const auto starts = f.noteStarts(48000 * 4, block);
            ASSERT_EQ(starts.size(), 32u);
            for (size_t k = 0; k < starts.size(); ++k)
                EXPECT_EQ(starts[k], int64_t(k) * 6000) << k;
        }
    }
}

// At other rates and tempos, where a step is no whole number of samples,
// a coarse host's steps land where a host with an exact position puts them.
TEST(HostGrid, CoarsePositionsStepLikeExactOnes)
{
    struct Case { double rate, tempo; int block; };
    for (const Case& c : { Case { 44100.0, 123.0, 512 }, Case { 96000.0, 87.5, 1024 }, Case { 44100.0, 174.0, 300 } }) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.tempo << " BPM");
        std::vector<int64_t> starts[2];
        for (int coarse = 0; coarse < 2; ++coarse) {
            CoreFixture f;
            f.loop->prepare(c.rate);
            f.hostTicksPerBeat = coarse == 1 ? 1920.0 : 0.0;
            f.hostPlaying(0.0, c.tempo);
            starts[coarse] = f.noteStarts(int64_t(c.rate * 6.0), c.block);
        }
        ASSERT_GT(starts[0].size(), 30u);
        EXPECT_EQ(starts[1], starts[0]);
    }
}

// Where the host's exact grid puts step k (a host starting at `from` beats,
// tempo `bpm` from sample 0): the first sample at or after it.
int64_t hostStepSample(int k, double from, double bpm)
{
    return int64_t(std::ceil((k * 0.25 - from) * 60.0 * 48000.0 / bpm - 1e-9));
}

TEST(HostGrid, AStartBetweenTicksSettlesOnTheHostsGrid)
{
    // the first position is off by up to half a tick; later ones tell where
    // the host really is
    CoreFixture f;
    f.hostTicksPerBeat = 1920.0;
    const double from = 1.0 + 0.37 / 1920.0 + 0.001;
    f.hostPlaying(from);
    const auto starts = f.noteStarts(48000 * 6, 512);
    ASSERT_GE(starts.size(), 40u);
    for (size_t i = 16; i < starts.size(); ++i) {
        const int k = int(std::ceil(from * 4.0)) + int(i) - 1;
        EXPECT_NEAR(double(starts[i]), double(hostStepSample(k, from, 120.0)), 1.0) << i;
    }
}

TEST(HostGrid, TempoChangesAndRealDriftStillLockToTheHost)
{
    // 120 BPM, then 121 from the tenth block: the coarse positions follow the
    // new tempo and so do the steps, exactly where the host's grid has them
    CoreFixture tempo;
    tempo.hostTicksPerBeat = 1920.0;
    tempo.hostPlaying(0.0);
    auto starts = tempo.noteStarts(5120, 512);
    const double at = tempo.host.ppq;
    tempo.host.tempo = 121.0;
    const auto later = tempo.noteStarts(48000 * 3, 512, 5120);
    starts.insert(starts.end(), later.begin(), later.end());
    EXPECT_EQ(starts.front(), 0);
    for (size_t i = 1; i < starts.size(); ++i) {
        const int64_t expected = 5120 + hostStepSample(int(i), at, 121.0);
        EXPECT_NEAR(double(starts[i]), double(expected), 1.0) << i;
    }

    // a host whose position runs 0.2 % faster than its tempo says: the clock
    // stays within the host's resolution of its grid
    CoreFixture drift;
    drift.hostTicksPerBeat = 1920.0;
    drift.hostPlaying(0.0);
    for (int i = 0; i < 600; ++i) {
        drift.playDrifting(1, 512, 1.002);
        const double hostSteps = std::round(drift.host.ppq * 1920.0) / 1920.0 * 4.0;
        const auto& c = drift.loop->stepClock();
        const double clockSteps = std::floor(hostSteps / 12.0) * 12.0 + c.step + c.phase;
        if (i > 10)
            ASSERT_NEAR(std::remainder(clockSteps - hostSteps, 12.0), 0.0, 2.0 * 4.0 / 1920.0) << i;
    }
}
