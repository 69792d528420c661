// The edit history against the audio thread. Its own lists are the message
// thread's; what it shares with the audio thread is what its steps write
// back and what its pictures read: the parameters (as one bulk write), the
// memory slots and the controller map, which the audio thread writes when
// it learns a controller.

#include "AudioThread.h"

#include <gtest/gtest.h>

#include <set>

using namespace snurk;
using namespace snurk::test;

namespace {

void setRowA(SnurkProcessor& p, float value)
{
    for (int step = 0; step < kSteps; ++step)
        hostSets(p, stepParam(step, stepA), value);
}

} // namespace

TEST(EditRace, BlocksNeverSeeHalfAnUndoOrRedoOfARecall)
{
    SnurkProcessor processor;
    setRowA(processor, 0.2f);
    processor.storeSlot(0, 12);
    setRowA(processor, 0.8f);
    processor.storeSlot(1, 12);
    setRowA(processor, 0.5f);
    processor.edits().clear();

    int mixed = 0;
    std::set<float> seen;   // the audio thread's until it stops
    AudioThread audio(processor);
    audio.after = [&](const juce::MidiBuffer&) {
        const auto& a = processor.blockLoop().panelBeforeMemory().a;
        for (float v : a)
            mixed += v != a[0] ? 1 : 0;
        seen.insert(a[0]);
    };
    audio.start();
    ASSERT_TRUE(audio.waitForBlocks(1));   // the panel's own values played first

    processor.recallSlotToPanel(0);
    ASSERT_TRUE(audio.waitForBlocks(1));
    processor.recallSlotToPanel(1);
    constexpr int kRounds = 150;
    int undone = 0, redone = 0;
    for (int r = 0; r < kRounds; ++r) {
        ASSERT_TRUE(audio.waitForBlocks(1));
        undone += processor.edits().undo() ? 1 : 0;
        ASSERT_TRUE(audio.waitForBlocks(1));
        redone += processor.edits().redo() ? 1 : 0;
    }
    ASSERT_TRUE(audio.waitForBlocks(2));
    audio.stop();

    EXPECT_EQ(undone, kRounds);
    EXPECT_EQ(redone, kRounds);
    EXPECT_EQ(mixed, 0) << "step values of a block from both sides of an undo";
    EXPECT_EQ(seen, (std::set<float> { 0.5f, 0.2f, 0.8f }));
    EXPECT_EQ(processor.edits().undoSteps(), 2u);
    EXPECT_EQ(processor.edits().redoSteps(), 0u);
    EXPECT_EQ(processor.parameters().getRawParameterValue("a1")->load(), 0.8f);
}

TEST(EditRace, ControllersLearntOnTheAudioThreadAndClearedAsEditsComeBackWithUndo)
{
    SnurkProcessor processor;
    auto& shared = processor.shared();
    constexpr int kCc = 20, kRounds = 60;
    AudioThread audio(processor);
    // a controller that turns all the time
    audio.before = [](juce::MidiBuffer& in, OfflinePlayHead&) { in.addEvent(juce::MidiMessage::controllerEvent(1, kCc, 64), 0); };
    audio.start();

    int notLearnt = 0, notCleared = 0;
    auto target = [](int round) { return stepParam(round % kSteps, round % 2 == 0 ? stepC : stepSlap); };
    for (int r = 0; r < kRounds; ++r) {
        processor.learnParameter(target(r));
        ASSERT_TRUE(audio.waitForBlocks(2));
        notLearnt += shared.ccMap[kCc].load() != target(r) || shared.learnTarget.load() != -1 ? 1 : 0;
        processor.clearLearnedParameter(target(r));   // an edit whose pictures read the map
        notCleared += shared.ccMap[kCc].load() != -1 ? 1 : 0;
    }
    ASSERT_TRUE(audio.waitForBlocks(2));
    EXPECT_EQ(shared.ccMap[kCc].load(), -1) << "the controller stays unlearnt while it turns";
    EXPECT_EQ(notLearnt, 0);
    EXPECT_EQ(notCleared, 0);
    ASSERT_EQ(processor.edits().undoSteps(), size_t(kRounds));
    // the newest clear taken back, with the controller still turning: learnt again, and cleared on redo
    ASSERT_TRUE(processor.edits().undo());
    ASSERT_TRUE(audio.waitForBlocks(2));
    EXPECT_EQ(shared.ccMap[kCc].load(), target(kRounds - 1));
    ASSERT_TRUE(processor.edits().redo());
    ASSERT_TRUE(audio.waitForBlocks(2));
    EXPECT_EQ(shared.ccMap[kCc].load(), -1);
    audio.stop();
}
