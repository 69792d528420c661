// Quiet samples pass at once; the stream and the clock must be exactly the
// same as when every sample runs on its own.

#include "CoreFixture.h"

#include "engine/StepTiming.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <gtest/gtest.h>

#include <random>

using namespace snurk;
using namespace snurk::test;

namespace {

// Holds two fixtures that get identical settings; only slow has fast forward switched off, so a
// difference in their results comes from the skipping. Settings go through set, which writes to
// both. A value given to one side alone would make the streams differ for a reason that has
// nothing to do with fast forward.
struct Pair {
    CoreFixture fast, slow;
    Pair() { slow.loop->setFastForward(false); }

    void set(int index, float value)
    {
        fast.set(index, value);
        slow.set(index, value);
    }
};

// Compares the floating-point fields exactly too, without a tolerance: a skipped stretch has to
// leave the same values as the samples it stands for, and a tiny error would grow over many
// blocks. EXPECT rather than ASSERT lets one failure report each field that differs.
void expectSameClock(const StepClock& a, const StepClock& b)
{
    EXPECT_EQ(a.step, b.step);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.gateLeft, b.gateLeft);
    EXPECT_EQ(a.posB, b.posB);
    EXPECT_EQ(a.posC, b.posC);
    EXPECT_EQ(a.outA, b.outA);
    EXPECT_EQ(a.outB, b.outB);
    EXPECT_EQ(a.elapsedSamples, b.elapsedSamples);
    EXPECT_EQ(a.running, b.running);
}

} // namespace

TEST(FastForward, SameStreamAsSampleBySample)
{
    const auto& catalogue = parameterCatalogue();
    // The seeds are fixed so that a failing run can be repeated, and the trace names the seed. The
    // engine gives the same numbers everywhere, but the distributions may differ between standard
    // libraries.
    for (unsigned seed : { 11u, 12u, 13u, 14u, 15u, 16u }) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Pair p;
        // a busy start: glide, gears, ratchets, drag, swing, chords, CC formats
        for (auto [index, value] : std::initializer_list<std::pair<int, float>> {
                 { pPortA, 0.3f }, { pPortB, 0.2f }, { pVaxelB, 7.0f }, { pVaxelC, 3.0f }, { pSlapPa, 1.0f },
                 { stepParam(1, stepSlap), 0.5f }, { deepParam(1), 30.0f }, { deepParam(46), 3.0f },
                 { deepParam(49), 8.0f }, { deepParam(18), 4.0f }, { pDestB, 2.0f }, { deepParam(127), 1.0f },
                 { pDestC, 3.0f }, { pGateC, 1.0f }, { stepParam(3, stepTrig), 1.0f }, { pMulti, 1.0f },
                 { pKall, 0.5f }, { pDestAB, 1.0f } })
            p.set(index, value);
        p.fast.hostPlaying(0.0);
        p.slow.hostPlaying(0.0);

        // Both ends of an integer distribution are included, hence the - 1 to keep the index
        // inside the catalogue.
        std::uniform_int_distribution<int> anyParam(0, kNumParams - 1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> blockSize(1, 4096);
        int64_t total = 0;
        for (int block = 0; block < 150; ++block) {
            // One parameter changes before every third block, and the same drawn value goes to
            // both sides. Drawing once per side would consume the generator twice and split the
            // settings.
            if (block % 3 == 0) {
                const int index = anyParam(rng);
                const auto& info = catalogue[size_t(index)];
                // Maps the draw onto the parameter's own range; kinds other than Float are then
                // cut to whole numbers. With a range of 0 to 5, a draw of 0.7 gives 3.5 and ends
                // as 3.
                float v = info.minimum + unit(rng) * (info.maximum - info.minimum);
                if (info.kind != ParamKind::Float)
                    v = std::floor(v);
                p.set(index, v);
            }
            // Blocks 5, 22, 39 and so on put these two back to 1, whatever the random changes have
            // done to them since.
            if (block % 17 == 5) {
                p.set(pMidisteg, 1.0f);
                p.set(pKeyboard, 1.0f);
            }
            const int n = blockSize(rng);
            total += n;
            std::vector<MidiEvent> incoming;
            // The events are in time order because n / 3 is never above n / 2, and both lie inside
            // the block, even for n = 1, where both fall on sample 0.
            if (block % 4 == 1)
                incoming = { { n / 3, { 0x90, uint8_t(50 + block % 20), 90 } }, { n / 2, { 0x80, 52, 0 } } };
            p.fast.port.incoming = incoming;
            p.slow.port.incoming = incoming;
            p.fast.play(n);
            p.slow.play(n);

            // The sizes must agree first, as the loop uses one index for both streams and would
            // otherwise read past the end of the shorter one.
            ASSERT_EQ(p.fast.port.output.size(), p.slow.port.output.size()) << "block " << block;
            for (size_t i = 0; i < p.fast.port.output.size(); ++i) {
                ASSERT_EQ(p.fast.port.output[i].sample, p.slow.port.output[i].sample) << "block " << block;
                ASSERT_EQ(p.fast.port.output[i].bytes, p.slow.port.output[i].bytes) << "block " << block;
            }
            // The clocks are compared after every block as well, because a small difference in
            // phase may not show in the output until many blocks later.
            expectSameClock(p.fast.loop->stepClock(), p.slow.loop->stepClock());
            EXPECT_EQ(p.fast.loop->bar(), p.slow.loop->bar());
        }
        // The reference must not have skipped anything, or both sides would share the same
        // shortcut. The fast side must have skipped over a quarter of the samples.
        EXPECT_EQ(p.slow.loop->quietSamplesSkipped(), 0);
        EXPECT_GT(p.fast.loop->quietSamplesSkipped(), total / 4);   // the comparison means something
    }
}

// The step engine's quick sample (phase, gate and glide only) against the
// full sample on every sample, with gears, lengths, per-step time, drag,
// swing, directions, RESET and cables, settings changing between "blocks"
// as the block loop changes them, and steps by hand.
TEST(FastForward, QuickSamplesAreFullSamples)
{
    for (unsigned seed : { 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u }) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The upper end is included: pick(5) gives 0 to 5, pick(1) == 1 is an even chance, and
        // pick(9) == 0 is one in ten.
        auto pick = [&](int most) { return std::uniform_int_distribution<int>(0, most)(rng); };

        // Both clocks read this one snapshot, so their settings cannot differ.
        PanelSnapshot s;
        StepClock quick, full;
        for (StepClock* c : { &quick, &full }) {
            c->sampleRate = 48000.0;
            resetClock(*c);
        }
        // Brings glide and increment in both clocks up to date with the snapshot. It has to follow
        // each shuffle before the next sample runs, or the clocks would go on with values from the
        // old settings.
        auto settle = [&] {
            for (StepClock* c : { &quick, &full }) {
                updateGlide(*c, s);
                updateIncrement(*c, s);
            }
        };
        auto shuffle = [&] {
            s.mode = pick(5);
            s.gearB = pick(8);
            s.gearC = pick(8);
            s.lengthB = 1 + pick(11);
            s.lengthC = 1 + pick(11);
            s.timeOn = pick(1) == 1;
            s.lockBar = pick(1) == 1;
            s.slapOn = pick(1) == 1;
            s.swing = unit(rng);
            s.direction = pick(4);
            // Three times in four this is 0; otherwise it is drawn from 0 to 12.
            s.reset = pick(3) == 0 ? pick(12) : 0;
            s.speed = 0.55f + 0.45f * unit(rng);
            s.portA = pick(1) == 1 ? unit(rng) : 0.0f;
            s.portB = pick(1) == 1 ? unit(rng) : 0.0f;
            for (int i = 0; i < kSteps; ++i) {
                s.time[size_t(i)] = unit(rng);
                s.slap[size_t(i)] = unit(rng);
                s.a[size_t(i)] = unit(rng);
                s.b[size_t(i)] = unit(rng);
                s.cable[size_t(i)] = pick(9) == 0 ? 1 : 0;
            }
        };
        shuffle();
        settle();
        startClock(quick, s);
        startClock(full, s);

        int64_t quickSamples = 0;
        for (int block = 0; block < 60; ++block) {
            // Settings change on blocks 4, 9, 14 and so on, and only between blocks; within a
            // block the snapshot stays fixed for both ways of advancing.
            if (block % 5 == 4)
                shuffle();
            settle();
            // Asking quick alone is enough, since the assertions below have already shown that
            // both clocks stop on the same sample.
            if (!quick.running) {        // a run that ended starts again, as START does
                startClock(quick, s);
                startClock(full, s);
            }
            // Stepped modes get a step request in every block; other modes get one on blocks 3,
            // 10, 17 and so on. Both clocks must receive it before the same sample.
            if (isStepped(s.mode) || block % 7 == 3)
                quick.stepFlag = full.stepFlag = true;
            const int n = 200 + pick(3000);
            for (int i = 0; i < n; ++i) {
                // samples on which the quick sample may be taken
                quickSamples += quick.running && (quick.quietBelow > quick.phase || quick.quietWhilePending) ? 1 : 0;
                const bool a = advanceSample(quick, s);
                // The reference takes the full path each time. Checking after each sample makes a
                // failure name the first sample that went wrong, before the error spreads to other
                // fields.
                const bool b = advanceSampleFully(full, s);
                ASSERT_EQ(a, b) << "block " << block << " sample " << i;
                ASSERT_EQ(quick.step, full.step);
                ASSERT_EQ(quick.phase, full.phase);
                ASSERT_EQ(quick.posB, full.posB);
                ASSERT_EQ(quick.posC, full.posC);
                ASSERT_EQ(quick.newB, full.newB);
                ASSERT_EQ(quick.newC, full.newC);
                ASSERT_EQ(quick.gateLeft, full.gateLeft);
                ASSERT_EQ(quick.triggerPending, full.triggerPending);
                ASSERT_EQ(quick.outA, full.outA);
                ASSERT_EQ(quick.outB, full.outB);
                ASSERT_EQ(quick.outC, full.outC);
                ASSERT_EQ(quick.running, full.running);
            }
        }
        // A block has 1700 samples on average, so 60 blocks make about 102,000 for each seed, and
        // the limit asks for roughly a tenth of them.
        EXPECT_GT(quickSamples, 10000);   // the quick sample was taken, often
    }
}
