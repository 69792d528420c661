// The MEMORY page's Store against the audio thread playing that very slot:
// the block loop reads the slot every block through its write counter, the
// message thread rewrites it (under the writers' turn) as one edit per Store.

#include "AudioThread.h"

#include "engine/DeepTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace snurk;
using namespace snurk::test;

TEST(MemoryRace, AStoreIntoThePlayingSlotIsPlayedWholeAndIsOneEditEach)
{
    SnurkProcessor processor;
    processor.storeSlot(0, 12);
    hostSets(processor, deepParam(deep::memory), 1.0f);   // slot A plays instead of the panel
    processor.edits().clear();

    int mixed = 0, notFromTheSlot = 0;
    std::set<float> played;   // the audio thread's until it stops
    AudioThread audio(processor);
    audio.after = [&](const juce::MidiBuffer&) {
        const auto& loop = processor.blockLoop();
        notFromTheSlot += loop.chain().effectiveSlot != 1 ? 1 : 0;
        const auto& a = loop.snapshot().a;
        for (float v : a)
            mixed += v != a[0] ? 1 : 0;
        played.insert(a[0]);
    };
    audio.start();

    constexpr int kStores = 150;   // more than the history keeps
    for (int s = 1; s <= kStores; ++s) {
        // the whole row at once as the panel sees it, then Store
        for (int step = 0; step < kSteps; ++step)
            hostSets(processor, stepParam(step, stepA), float(s) / float(kStores));
        processor.storeSlot(0, 12);
        ASSERT_TRUE(audio.waitForBlocks(1));
    }
    ASSERT_TRUE(audio.waitForBlocks(2));
    audio.stop();

    EXPECT_EQ(notFromTheSlot, 0);
    EXPECT_EQ(mixed, 0) << "step values of a block from two Stores";
    EXPECT_GE(played.size(), size_t(kStores / 2)) << "the blocks followed the Stores";
    EXPECT_EQ(*played.rbegin(), 1.0f) << "the last Store was played";
    EXPECT_EQ(processor.edits().undoSteps(), EditHistory::kMaxSteps);
    SlotValues slot {};
    int length = 0;
    ASSERT_TRUE(processor.shared().memorySlots[0].read(slot, length));
    EXPECT_EQ(length, 12);
    EXPECT_EQ(slot[slotValA], 1.0f);
}
