// Quiet samples pass at once; the stream and the clock must be exactly the
// same as when every sample runs on its own.

#include "CoreFixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace snurk;
using namespace snurk::test;

namespace {

struct Pair {
    CoreFixture fast, slow;
    Pair() { slow.loop->setFastForward(false); }

    void set(int index, float value)
    {
        fast.set(index, value);
        slow.set(index, value);
    }
};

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

        std::uniform_int_distribution<int> anyParam(0, kNumParams - 1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> blockSize(1, 4096);
        int64_t total = 0;
        for (int block = 0; block < 150; ++block) {
            if (block % 3 == 0) {
                const int index = anyParam(rng);
                const auto& info = catalogue[size_t(index)];
                float v = info.minimum + unit(rng) * (info.maximum - info.minimum);
                if (info.kind != ParamKind::Float)
                    v = std::floor(v);
                p.set(index, v);
            }
            if (block % 17 == 5) {
                p.set(pMidisteg, 1.0f);
                p.set(pKeyboard, 1.0f);
            }
            const int n = blockSize(rng);
            total += n;
            std::vector<MidiEvent> incoming;
            if (block % 4 == 1)
                incoming = { { n / 3, { 0x90, uint8_t(50 + block % 20), 90 } }, { n / 2, { 0x80, 52, 0 } } };
            p.fast.port.incoming = incoming;
            p.slow.port.incoming = incoming;
            p.fast.play(n);
            p.slow.play(n);

            ASSERT_EQ(p.fast.port.output.size(), p.slow.port.output.size()) << "block " << block;
            for (size_t i = 0; i < p.fast.port.output.size(); ++i) {
                ASSERT_EQ(p.fast.port.output[i].sample, p.slow.port.output[i].sample) << "block " << block;
                ASSERT_EQ(p.fast.port.output[i].bytes, p.slow.port.output[i].bytes) << "block " << block;
            }
            expectSameClock(p.fast.loop->stepClock(), p.slow.loop->stepClock());
            EXPECT_EQ(p.fast.loop->bar(), p.slow.loop->bar());
        }
        EXPECT_EQ(p.slow.loop->quietSamplesSkipped(), 0);
        EXPECT_GT(p.fast.loop->quietSamplesSkipped(), total / 4);   // the comparison means something
    }
}
