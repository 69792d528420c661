// Properties that hold whatever the settings: valid MIDI, events inside their
// block, no note stuck after the transport stops, and a stream that does not
// depend on where blocks begin.

#include "host/HostFixture.h"

#include "processor/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace snurk;
using namespace snurk::test;

namespace {

// every note-on of (channel, note) closed before the next one, and by the end
void checkNotes(const std::vector<CapturedEvent>& events, bool requireClosed)
{
    // Counts open notes per channel and key. Indexing an absent key inserts a zero, so a first
    // note-on needs no special case.
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& e : events) {
        const auto key = std::make_pair(e.status() & 15, int(e.bytes[1]));
        if (e.isNoteOn()) {
            EXPECT_EQ(sounding[key], 0) << "note " << key.second << " stacked at " << e.time;
            ++sounding[key];
        } else if (e.isNoteOff() && sounding[key] > 0) {
            // A note-off without an open note is ignored, so surplus note-offs pass and the count
            // never drops below zero.
            --sounding[key];
        }
    }
    // Wanted only when the capture ends with the transport stopped. A run cut off while playing
    // may rightly leave its last notes open.
    if (requireClosed)
        for (const auto& [key, n] : sounding)
            EXPECT_EQ(n, 0) << "note " << key.second << " on channel " << key.first + 1 << " stuck";
}

} // namespace

TEST(Invariants, RandomisedRuns)
{
    const auto& catalogue = parameterCatalogue();
    for (unsigned seed : { 1u, 2u, 3u, 4u }) {
        SCOPED_TRACE(seed);
        // A fixed seed makes a failing run repeatable, and the trace above names it.
        std::mt19937 rng(seed);
        HostFixture host(48000.0, 4096);
        host.playHead.playing = true;
        auto& params = host.processor().getParameters();
        // Both bounds are inclusive, hence the minus one.
        std::uniform_int_distribution<int> anyParam(0, kNumParams - 1);
        std::uniform_real_distribution<float> anyValue(0.0f, 1.0f);
        std::uniform_int_distribution<int> blockSize(1, 4096);

        for (int block = 0; block < 220; ++block) {
            // These values are normalised to 0..1, whereas host.set below also takes numbers such
            // as 7 or 40.
            for (int i = 0; i < 6; ++i)
                params[anyParam(rng)]->setValueNotifyingHost(anyValue(rng));
            if (block % 37 == 0)
                host.playHead.ppq += 3.0;                    // a loop jump
            // Block 0 counts too, so the transport is off at first, runs during blocks 53 to 105
            // and 159 to 211, and is off again from 212.
            if (block % 53 == 0)
                host.playHead.playing = !host.playHead.playing;
            const int n = blockSize(rng);
            // Marks where this block's events begin, so that their offsets are compared with this
            // block's own length n and not with the 4096 maximum.
            const size_t before = host.captured.size();
            host.runBlock(n);
            for (size_t e = before; e < host.captured.size(); ++e) {
                const auto& ev = host.captured[e];
                // Must stop the test on failure, because the next checks index all three bytes.
                ASSERT_EQ(ev.bytes.size(), 3u);
                EXPECT_GE(ev.bytes[0], 0x80);
                EXPECT_LE(ev.bytes[1], 127);
                EXPECT_LE(ev.bytes[2], 127);
                EXPECT_GE(ev.sampleInBlock, 0);
                EXPECT_LT(ev.sampleInBlock, n);
            }
        }
        // the transport stops with the host followed: every note ends
        host.set("vard", 1.0f);
        // The random writes may have left any value here, so the settings this check depends on
        // are fixed first.
        host.set("sn2_23", 0.0f);
        host.set("mode", 1.0f);
        host.playHead.playing = false;
        host.runBlock(512);
        host.runBlock(512);
        // Takes the whole capture, not just the last blocks: a stuck note can only be found by
        // pairing it with a note-on from much earlier.
        checkNotes(host.captured, true);
        EXPECT_EQ(host.allocationsInProcess, 0);
        (void) catalogue;
    }
}

TEST(Invariants, StreamDoesNotDependOnBlockSizes)
{
    // Each call builds a new fixture with the same settings, so the block size is the only
    // difference between two renders.
    auto render = [](int blockSize) {
        HostFixture host(48000.0, blockSize);
        host.playHead.playing = true;
        host.set("vaxelB", 7.0f);
        host.set("vaxelC", 4.0f);
        host.set("langdB", 5.0f);
        host.set("destAB", 1.0f);
        host.set("sn2_126", 1.0f);         // A as CC 14 ... A plays notes, so B's format:
        host.set("sn2_127", 2.0f);         // B as NRPN
        host.set("sn2_18", 3.0f);
        host.set("sn2_46", 3.0f);
        host.set("sn2_51", 5.0f);
        host.set("sn2_1", 40.0f);
        host.set("slapPa", 1.0f);
        host.set("slap3", 0.6f);
        host.set("tidPa", 1.0f);
        host.set("tid5", 0.9f);
        host.set("portA", 0.4f);
        host.set("destC", 2.0f);
        host.set("gateC", 1.0f);
        host.set("t4", 1.0f);
        // 7 and 12 share no factor, so the twelve settings get each twelfth from 0 to 11/12 once,
        // in scattered order: 7/12, 2/12, 9/12 and so on.
        for (int k = 1; k <= 12; ++k)
            host.set(("a" + std::to_string(k)).c_str(), float(k * 7 % 12) / 12.0f);
        host.run(48000 * 4, blockSize);
        return host.captured;
    };
    // With blocks of one sample no event can depend on its place inside a block, which makes this
    // the reference.
    const auto reference = render(1);
    // Keeps the comparison from passing on a nearly empty stream.
    ASSERT_GT(reference.size(), 200u);
    for (int size : { 17, 512, 4096 }) {
        SCOPED_TRACE(size);
        const auto other = render(size);
        // Equal sizes are required before the loop, which uses one index for both streams.
        ASSERT_EQ(other.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(other[i].time, reference[i].time) << "event " << i;
            ASSERT_EQ(other[i].bytes, reference[i].bytes) << "event " << i;
        }
    }
    // Checking the reference is enough, as the other renders were just shown to be identical. The
    // transport is still running, so open notes are allowed.
    checkNotes(reference, false);
}
