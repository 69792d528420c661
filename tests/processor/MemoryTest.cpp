// Memory slots: store, recall onto the panel, playing a slot, morph and the
// chain of slots bar by bar.

#include "host/HostFixture.h"

#include "presets/MemorySlots.h"

#include <gtest/gtest.h>

#include <map>

using namespace snurk;
using namespace snurk::test;

namespace {

constexpr int64_t kBar = 96000;

// Notes of row A per bar (4 beats = 96000 samples at 120 BPM)
std::map<int64_t, std::vector<int>> notesPerBar(const HostFixture& h)
{
    std::map<int64_t, std::vector<int>> bars;
    for (const auto& e : h.captured)
        if (e.isNoteOn())
            bars[e.time / kBar].push_back(e.bytes[1]);
    return bars;
}

// A slot whose row A plays one note: GRUNDTON + semitones on every step.
void storeNote(HostFixture& h, int slot, int semitones)
{
    for (int k = 1; k <= 12; ++k)
        h.set(("a" + std::to_string(k)).c_str(), 0.5f + float(semitones) / 24.0f);
    h.processor().storeSlot(slot);
}

} // namespace

TEST(Memory, StoreTakesTheLoopOfTheResetCable)
{
    HostFixture h;
    h.set("a3", 0.8f);
    h.set("slap3", 0.4f);                       // SLAP PA off: stored as 0
    h.set("tid3", 0.9f);                        // TID PA off: stored as 0.5
    h.set("sn2_36", 40.0f);                     // chance of step 3
    h.processor().storeSlot(0);
    h.set("reset", 9.0f);
    h.processor().storeSlot(1);

    SlotValues v {};
    int length = 0;
    ASSERT_TRUE(h.processor().shared().memorySlots[0].read(v, length));
    EXPECT_EQ(length, 12);
    const float* step3 = v.data() + 2 * kSlotValuesPerStep;
    EXPECT_FLOAT_EQ(step3[slotValA], 0.8f);
    EXPECT_FLOAT_EQ(step3[slotValSlap], 0.0f);
    EXPECT_FLOAT_EQ(step3[slotValTid], 0.5f);
    EXPECT_FLOAT_EQ(step3[slotValChance], 40.0f);
    EXPECT_FLOAT_EQ(step3[slotValRatchet], 1.0f);
    ASSERT_TRUE(h.processor().shared().memorySlots[1].read(v, length));
    EXPECT_EQ(length, 8);

    // playing slot B sets the reset step to 9 again
    h.set("reset", 0.0f);
    h.set("sn2_26", 2.0f);
    h.runBlock(64);
    EXPECT_EQ(h.processor().blockLoop().snapshot().reset, 9);
    EXPECT_EQ(h.processor().shared().publishedSlot.load(), 2);

    h.processor().storeSlot(8);                  // outside the slots: ignored
    h.processor().storeSlot(3, 13);
    EXPECT_FALSE(h.processor().shared().memorySlots[3].read(v, length));
}

TEST(Memory, AnEmptySlotPlaysThePanel)
{
    HostFixture h;
    h.playHead.playing = true;
    h.set("sn2_26", 1.0f);                       // Memory = A, but A is empty
    h.run(6000, 512);
    EXPECT_EQ(h.processor().shared().publishedSlot.load(), 0);
    EXPECT_EQ(notesPerBar(h)[0].at(0), 48);
}

TEST(Memory, MorphHalfwayBetweenThePanelAndASlot)
{
    HostFixture h;
    for (int k = 1; k <= 12; ++k) {
        h.set(("a" + std::to_string(k)).c_str(), 1.0f);
        h.set(("sn2_" + std::to_string(33 + k)).c_str(), 0.0f);    // chance 0
        h.set(("sn2_" + std::to_string(45 + k)).c_str(), 2.0f);    // ratchet 2
    }
    h.processor().storeSlot(1);                                    // slot B
    for (int k = 1; k <= 12; ++k) {
        h.set(("a" + std::to_string(k)).c_str(), 0.0f);
        h.set(("sn2_" + std::to_string(33 + k)).c_str(), 100.0f);
        h.set(("sn2_" + std::to_string(45 + k)).c_str(), 1.0f);
    }
    h.set("sn2_27", 2.0f);                                         // Target = B
    h.set("sn2_28", 50.0f);                                        // Morph 50
    h.runBlock(64);
    const auto& s = h.processor().blockLoop().snapshot();
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(s.a[size_t(k)], 0.5f);
    const auto& deep = h.processor().blockLoop().outputEngine().deep();
    EXPECT_EQ(deep[34], 50);                                       // chance 100 and 0
    EXPECT_EQ(deep[46], 2);                                        // ratchet 1 and 2: 1.5 rounds to 2
    EXPECT_EQ(h.processor().blockLoop().deep()[34], 100);          // the panel's own values stay
    EXPECT_FLOAT_EQ(h.get("a1"), 0.0f);
}

TEST(Memory, RecallCopiesASlotOntoThePanel)
{
    HostFixture h;
    h.set("a2", 0.9f);
    h.set("sn2_47", 5.0f);
    h.set("reset", 6.0f);
    h.processor().storeSlot(4);                                    // E, five steps
    h.set("a2", 0.1f);
    h.set("sn2_47", 1.0f);
    h.set("reset", 0.0f);
    h.set("sn2_26", 3.0f);
    h.set("sn2_29", 2.0f);
    const uint32_t counter = h.processor().shared().presetChangeCounter.load();
    h.processor().recallSlotToPanel(4);
    EXPECT_FLOAT_EQ(h.get("a2"), 0.9f);
    EXPECT_EQ(h.get("sn2_47"), 5.0f);
    EXPECT_EQ(h.get("reset"), 6.0f);
    EXPECT_EQ(h.get("slapPa"), 1.0f);
    EXPECT_EQ(h.get("tidPa"), 1.0f);
    EXPECT_EQ(h.get("sn2_26"), 0.0f);                              // the panel plays
    EXPECT_EQ(h.get("sn2_29"), 0.0f);
    EXPECT_EQ(h.processor().shared().presetChangeCounter.load(), counter + 2);

    h.processor().recallSlotToPanel(6);                            // empty: nothing happens
    EXPECT_EQ(h.processor().shared().presetChangeCounter.load(), counter + 2);
}

TEST(Memory, ChainPlaysSlotsBarByBar)
{
    HostFixture h;
    storeNote(h, 0, 2);                          // A plays 50
    storeNote(h, 1, 4);                          // B plays 52
    storeNote(h, 2, 7);                          // C plays 55
    storeNote(h, 3, 0);
    h.set("sn2_29", 3.0f);                       // Chain 3, links A, B, C by default
    h.set("sn2_30", 2.0f);                       // two bars each
    h.playHead.playing = true;
    h.run(kBar * 7, 4096);
    const auto bars = notesPerBar(h);
    const int expected[7] = { 50, 50, 52, 52, 55, 55, 50 };
    for (int bar = 0; bar < 7; ++bar) {
        ASSERT_EQ(bars.at(bar).size(), 16u) << bar;
        for (int note : bars.at(bar)) EXPECT_EQ(note, expected[bar]) << "bar " << bar;
    }
}

TEST(Memory, EmptyLinkPlaysThePanel)
{
    HostFixture h;
    storeNote(h, 0, 2);
    for (int k = 1; k <= 12; ++k) h.set(("a" + std::to_string(k)).c_str(), 0.5f);
    h.set("sn2_29", 2.0f);
    h.set("sn2_135", 6.0f);                      // link 2 on F, which is empty
    h.playHead.playing = true;
    h.run(kBar * 2, 512);
    const auto bars = notesPerBar(h);
    EXPECT_EQ(bars.at(0).front(), 50);
    EXPECT_EQ(bars.at(1).front(), 48);
}

TEST(Memory, ChangesWhileRunningWaitForTheBarLine)
{
    HostFixture h;
    storeNote(h, 1, 5);                          // B plays 53
    for (int k = 1; k <= 12; ++k) h.set(("a" + std::to_string(k)).c_str(), 0.5f);
    h.playHead.playing = true;
    h.run(kBar + 6000 * 2, 512);                 // into the second bar
    h.set("sn2_26", 2.0f);                       // Memory = B
    h.run(kBar * 2, 512);
    const auto bars = notesPerBar(h);
    for (int note : bars.at(1)) EXPECT_EQ(note, 48);   // the rest of this bar: the panel
    EXPECT_EQ(bars.at(2).front(), 53);                  // from the next bar line: B
    // the change restarts the sequence at the bar line: step 1 of B on the downbeat
    int64_t first = -1;
    for (const auto& e : h.captured)
        if (e.isNoteOn() && e.bytes[1] == 53) { first = e.time; break; }
    EXPECT_EQ(first, 2 * kBar);
    EXPECT_EQ(h.processor().shared().publishedSlot.load(), 2);
}

TEST(Memory, SlotChangeInsideABlockReleasesFirst)
{
    HostFixture h(48000.0, 4096);
    storeNote(h, 0, 3);
    for (int k = 1; k <= 12; ++k) h.set(("a" + std::to_string(k)).c_str(), 0.5f);
    h.set("portA", 0.5f);                        // portamento is on when the bar line comes
    h.set("sn2_29", 2.0f);                       // two links: A, then the panel
    h.set("sn2_135", 0.0f);
    h.playHead.playing = true;
    h.run(kBar + 2000, 4096);                    // bar 2 (the panel) starts inside a block
    ASSERT_NE(kBar % 4096, 0);
    std::vector<std::vector<uint8_t>> atBarLine;
    for (const auto& e : h.captured)
        if (e.time == kBar)
            atBarLine.push_back(e.bytes);
    const std::vector<std::vector<uint8_t>> expected = {
        { 0xB0, 65, 0 },                          // everything released first
        { 0xB0, 5, 64 }, { 0xB0, 65, 127 },       // then the restarted step 1 of the panel
        { 0x90, 48, 89 }, { 0xB0, 74, 64 },
    };
    EXPECT_EQ(atBarLine, expected);
}

TEST(Memory, VariationGate)
{
    ChainState chain;
    DeepValues deep = defaultDeepValues();
    deep[31] = 70;                               // Variation
    deep[30] = 4;                                // Bars
    MemoryBank slots;
    std::vector<float> perBar;
    for (int bar = 0; bar < 9; ++bar) {
        perBar.push_back(variationGate(chain, deep));
        chainCandidate(chain, deep, slots, true);
    }
    EXPECT_EQ(perBar, (std::vector<float> { 70, 0, 0, 0, 70, 0, 0, 0, 70 }));
}

TEST(Memory, ASlotChangeWhileStoppedStartsTheEngineAfresh)
{
    HostFixture h;
    storeNote(h, 0, 5);
    h.set("mode", 0.0f);                          // stepped by hand
    for (int i = 0; i < 3; ++i) {
        h.processor().shared().stepRequest.store(1);
        h.runBlock(64);
    }
    EXPECT_EQ(h.processor().blockLoop().outputEngine().mechanics().stepCount, 3);
    h.set("sn2_26", 1.0f);                        // Memory = A while stopped
    h.runBlock(64);
    EXPECT_EQ(h.processor().shared().publishedSlot.load(), 1);
    EXPECT_EQ(h.processor().blockLoop().outputEngine().mechanics().stepCount, 0);
}
