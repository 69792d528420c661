// The block loop's own steps: parameter copy, bulk-write guard, host reading,
// MIDI buffer handling, host tracking and publishing.

#include "CoreFixture.h"

#include "engine/DeepTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace snurk;
using namespace snurk::test;

// The tempo, knob and host position are set away from the values the loop starts with, so a
// zero-length block that read any of them would show up below. The incoming note must still be
// gone afterwards: the buffer is emptied even when nothing else is done.
TEST(BlockLoop, ZeroSampleBlockClearsMidiAndChangesNothing)
{
    CoreFixture f;
    f.host = { true, true, 140.0, true, 3.0, true };
    f.port.incoming.push_back({ 0, { 0x90, 60, 100 } });
    f.set(stepParam(0, stepA), 0.9f);

    f.run(0);

    EXPECT_TRUE(f.port.hostView().empty());
    EXPECT_FLOAT_EQ(f.loop->snapshot().a[0], 0.5f);           // parameters not copied
    EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), 120.0);   // host not read
    EXPECT_DOUBLE_EQ(f.loop->fifo().baseTick, 0.0);
    EXPECT_TRUE(f.loop->swapPending());
    EXPECT_EQ(f.shared.resyncRequest.load(), 1);               // still waiting for a real block
}

TEST(BlockLoop, SnapshotAndDeepValuesFollowTheParameters)
{
    CoreFixture f;
    f.set(stepParam(4, stepA), 0.25f);
    f.set(stepParam(11, stepOn), 0.0f);
    f.set(stepParam(2, stepCable), 2.0f);
    f.set(pMode, 4.0f);
    f.set(pLangdB, 7.0f);
    f.set(pVard, 0.4f);                  // switches are on above 0.5
    f.set(deepParam(deep::extraCc), -1.0f);
    f.set(deepParam(deep::seed), 4711.9f);  // integers are truncated
    f.run(64);

    const auto& s = f.loop->snapshot();
    EXPECT_FLOAT_EQ(s.a[4], 0.25f);
    EXPECT_FALSE(s.stepOn[11]);
    EXPECT_TRUE(s.stepOn[10]);
    EXPECT_EQ(s.cable[2], 2);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.lengthB, 7);
    EXPECT_FALSE(s.followHost);
    EXPECT_EQ(f.loop->deep()[deep::extraCc], -1);
    EXPECT_EQ(f.loop->deep()[deep::seed], 4711);
    // Chance and depth are not set in this test. They must come through with their table defaults,
    // 100 and 50.
    EXPECT_EQ(f.loop->deep()[deep::chance], 100);
    EXPECT_EQ(f.loop->deep()[deep::moduleRow(5, deep::depth)], 50);
}

// An abandoned block differs from an empty one in having real samples, yet it too must clear the
// MIDI buffer and keep the previous snapshot, deep values and tempo.
TEST(BlockLoop, BlockDuringBulkWriteIsAbandoned)
{
    CoreFixture f;
    f.run(64);
    f.port.output.clear();

    {
        SharedState::BulkWrite bulk(f.shared);       // a preset being applied
        {
            // The inner guard ends before the block runs while the outer one is still open. The
            // block must still be abandoned, so guards have to nest: the end of one may not
            // release the others.
            SharedState::BulkWrite inner(f.shared);  // one inside it ends first
        }
        f.set(stepParam(0, stepA), 0.1f);
        f.set(deepParam(deep::direction), 3.0f);
        f.host = { true, true, 90.0, true, 1.0, true };
        f.port.incoming.push_back({ 5, { 0x90, 64, 90 } });
        f.run(256);

        EXPECT_TRUE(f.port.hostView().empty());
        EXPECT_FLOAT_EQ(f.loop->snapshot().a[0], 0.5f);   // previous snapshot kept
        EXPECT_EQ(f.loop->deep()[deep::direction], 0);
        EXPECT_DOUBLE_EQ(f.loop->snapshot().tempo, 120.0);
        EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), 120.0);
    }

    // Nothing is set again here. The parameters and the host position still hold the new values,
    // so the first block after the guard must pick up what the abandoned one left.
    f.run(256);                                       // the write has finished
    EXPECT_FLOAT_EQ(f.loop->snapshot().a[0], 0.1f);
    EXPECT_EQ(f.loop->deep()[deep::direction], 3);
    EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), 90.0);
}

// The messages are a note-on, a note-off, a controller, a pitch bend and a one-byte timing clock,
// so both channel and system messages are covered. The buffer is refilled for each block, because
// a leftover could also appear after the first one.
TEST(BlockLoop, IncomingEventsNeverReachTheOutput)
{
    CoreFixture f;
    for (int block = 0; block < 4; ++block) {
        f.port.incoming = {
            { 0, { 0x90, 60, 100 } }, { 10, { 0x80, 60, 0 } }, { 20, { 0xB0, 1, 64 } },
            { 30, { 0xE0, 0, 64 } }, { 40, { 0xF8 } },
        };
        f.run(128);
        EXPECT_TRUE(f.port.hostView().empty()) << "block " << block;
    }
}

TEST(BlockLoop, HostBufferGetsTheReservedStorageOnceAfterPrepare)
{
    CoreFixture f;
    f.run(32);
    f.run(32);
    // Two blocks but one swap: the storage is handed over in the first block and then kept. A new
    // prepare makes the next block do it once more.
    EXPECT_EQ(f.port.swaps, 1);
    f.loop->prepare(44100.0);
    f.run(32);
    EXPECT_EQ(f.port.swaps, 2);
}

TEST(BlockLoop, TempoFromTheHostWhenUsable)
{
    struct Case { HostPosition host; double expected; };
    // NaN compares false with everything, so a test such as "tempo <= 0" would let it through and
    // spoil the tick count.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { { true, true, 133.0, true, 0.0, true }, 133.0 },
        { { true, true, -5.0, true, 0.0, true }, 120.0 },   // ignored, previous stays
        { { true, true, 0.0, true, 0.0, true }, 120.0 },
        { { true, true, nan, true, 0.0, true }, 120.0 },
        { { true, false, 133.0, true, 0.0, true }, 120.0 }, // no tempo in the position
        { { false, true, 133.0, true, 0.0, true }, 120.0 }, // no play head
    };
    // A fresh fixture for each case keeps the previous tempo at 120, which the rejected cases must
    // fall back to.
    for (const Case& c : cases) {
        CoreFixture f;
        f.host = c.host;
        f.run(480);
        EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), c.expected);
        // Ticks per sample are tempo * 16 / sample rate, that is 960 ticks per beat. At 120 and
        // 48000 Hz this gives 0.04, and 480 samples move the base tick to 19.2.
        EXPECT_DOUBLE_EQ(f.loop->ticks(), c.expected * 16.0 / 48000.0);
        EXPECT_DOUBLE_EQ(f.loop->fifo().baseTick, 480.0 * c.expected * 16.0 / 48000.0);
    }
}

TEST(BlockLoop, ExternalClockTempoReplacesTheHostsWithClockIn)
{
    CoreFixture f;
    f.host = { true, true, 133.0, true, 0.0, true };
    // The external tempo is stored before the first block, so that block shows it is ignored until
    // the switch is on.
    f.shared.ports.clockInTempo.store(97.5);
    f.run(64);
    EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), 133.0);   // "Clock in" off

    f.set(deepParam(deep::clockIn), 1.0f);
    f.run(64);
    EXPECT_DOUBLE_EQ(f.shared.publishedTempo.load(), 97.5);
    EXPECT_FALSE(f.loop->hostWasPlaying);   // FOLJ DAW has no effect with "Clock in"
    // The clock output carries the tempo in use, here the external one, not the host's 133.
    EXPECT_DOUBLE_EQ(f.shared.ports.clockOutTempo.load(), 97.5);
}

TEST(BlockLoop, HostTrackingCarriesToTheNextBlock)
{
    CoreFixture f;
    f.host = { true, true, 120.0, true, 6.0, true };
    f.run(512);
    EXPECT_TRUE(f.loop->hostWasPlaying);
    EXPECT_TRUE(f.loop->lastPpqValid);
    // The position expected at the start of the next block: 512 samples at 120 are 512 * 120 /
    // 2880000 = 0.0213 beats, so 6.0213.
    EXPECT_DOUBLE_EQ(f.loop->expectedPpq, 6.0 + 512.0 * 120.0 / (48000.0 * 60.0));

    // An infinite position makes the position invalid but leaves the playing state alone; the two
    // are tracked separately.
    f.host.ppq = std::numeric_limits<double>::infinity();
    f.run(512);
    EXPECT_TRUE(f.loop->hostWasPlaying);
    EXPECT_FALSE(f.loop->lastPpqValid);

    f.set(pVard, 0.0f);                 // not following the host
    f.host.ppq = 7.0;
    f.run(512);
    EXPECT_FALSE(f.loop->hostWasPlaying);
    EXPECT_FALSE(f.loop->lastPpqValid);

    f.set(pVard, 1.0f);
    f.host.playing = false;
    f.run(512);
    EXPECT_FALSE(f.loop->hostWasPlaying);
}

TEST(BlockLoop, PublishesAStoppedClock)
{
    CoreFixture f;
    // Stale values are stored first, so the -1 and 0 below must have been written by the block
    // itself.
    f.shared.publishedStep.store(5);
    f.shared.publishedRunning.store(1);
    f.run(64);
    EXPECT_EQ(f.shared.publishedStep.load(), -1);    // mode b, not running, no gate
    EXPECT_EQ(f.shared.publishedRunning.load(), 0);
    EXPECT_EQ(f.shared.publishedGate.load(), 0);
    EXPECT_FALSE(f.shared.ports.clockOutRunning.load());

    f.set(pMode, 0.0f);                              // a stepped mode shows its step
    f.run(64);
    EXPECT_EQ(f.shared.publishedStep.load(), 0);
}

TEST(BlockLoop, EmitEventStampsTheExportRing)
{
    CoreFixture f;
    f.host = { true, true, 120.0, true, 0.0, false };
    f.run(1000);                                     // base tick now 1000 * 0.04 = 40
    f.loop->emitEvent(f.port, 0x90, 48, 100, 250);   // 250 * 0.04 + 40 = 50

    ASSERT_EQ(f.port.output.size(), 1u);
    EXPECT_EQ(f.port.output[0].sample, 250);
    EXPECT_EQ(f.port.output[0].bytes, (std::vector<uint8_t> { 0x90, 48, 100 }));
    EXPECT_EQ(f.loop->fifo().writeCount.load(), 1u);
    // The tick starts at bit 24, above the status byte and the two data bytes. It is widened to 64
    // bits because a tick of 256 or more would not fit in 32 after the shift.
    EXPECT_EQ(f.loop->fifo().words[0].load(), (uint64_t(50) << 24) | (0x90u << 16) | (48u << 8) | 100u);
    EXPECT_EQ(f.loop->eventsThisBlock(), 1);
}

TEST(BlockLoop, ReleaseAndPrepareAskForResync)
{
    CoreFixture f;
    // The request is cleared before each call under test, so the 1 read afterwards can come from
    // that call alone.
    f.shared.resyncRequest.store(0);
    f.shared.ports.clockOutRunning.store(true);
    f.loop->release();
    EXPECT_EQ(f.shared.resyncRequest.load(), 1);
    EXPECT_FALSE(f.shared.ports.clockOutRunning.load());

    f.host = { true, true, 120.0, true, 2.0, true };
    // A block with a playing host sets the tracking state, which gives prepare something to clear.
    f.run(64);
    f.shared.resyncRequest.store(0);
    f.loop->prepare(96000.0);
    EXPECT_EQ(f.shared.resyncRequest.load(), 1);
    EXPECT_FALSE(f.loop->hostWasPlaying);
    EXPECT_FALSE(f.loop->lastPpqValid);
    EXPECT_DOUBLE_EQ(f.loop->sampleRate(), 96000.0);
}
