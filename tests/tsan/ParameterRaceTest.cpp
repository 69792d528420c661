// The parameters between threads: a host automating on a thread of its own
// and the editor's gestures on the message thread, while the processor plays
// on the audio thread. Every write reaches the next block (the generation
// moves only once the value is there to read), nothing the host does becomes
// an edit, and every gesture of the editor becomes exactly one.

#include "AudioThread.h"

#include <gtest/gtest.h>

#include <vector>

using namespace snurk;
using namespace snurk::test;

TEST(ParameterRace, HostAutomationReachesTheNextBlockAndOnlyTheEditorsGesturesAreEdits)
{
    SnurkProcessor processor;
    constexpr int kRounds = 300, kGestures = 60;
    // round r sets row A of every step to r / kRounds (host), gesture g sets
    // row B of step g % 12 to a value of its own (editor)
    auto hostValue = [](int round) { return float(round) / float(kRounds); };
    auto editorValue = [](int gesture) { return 0.1f + 0.8f * float(gesture) / float(kGestures); };

    const uint32_t generationBefore = processor.shared().parameterGeneration.load();
    std::vector<float> bBefore;
    for (int step = 0; step < kSteps; ++step)
        bBefore.push_back(parameter(processor, stepParam(step, stepB)).getValue());

    std::atomic<int> roundsDone { 0 };
    int roundAtBlockStart = 0, stale = 0, blocksChecked = 0;   // the audio thread's
    AudioThread audio(processor);
    audio.before = [&](juce::MidiBuffer&, OfflinePlayHead&) { roundAtBlockStart = roundsDone.load(std::memory_order_acquire); };
    audio.after = [&](const juce::MidiBuffer&) {
        const auto& panel = processor.blockLoop().panelBeforeMemory();
        // a block begun after a round ended reads at least that round's values
        for (int step = 0; step < kSteps; ++step)
            stale += panel.a[size_t(step)] < hostValue(roundAtBlockStart) ? 1 : 0;
        ++blocksChecked;
    };
    audio.start();

    std::atomic<bool> hostStalled { false };
    std::thread host([&] {
        for (int r = 1; r <= kRounds; ++r) {
            for (int step = 0; step < kSteps; ++step) {
                auto& p = parameter(processor, stepParam(step, stepA));
                p.beginChangeGesture();   // a host's gesture is not the editor's
                p.setValueNotifyingHost(hostValue(r));
                p.endChangeGesture();
            }
            roundsDone.store(r, std::memory_order_release);
            if (!audio.waitForBlocks(1))
                hostStalled = true;
        }
    });
    for (int g = 0; g < kGestures; ++g) {   // the editor's knob drags, meanwhile
        auto& p = parameter(processor, stepParam(g % kSteps, stepB));
        p.beginChangeGesture();
        p.setValueNotifyingHost(editorValue(g));
        p.endChangeGesture();
        std::this_thread::yield();
    }
    host.join();
    ASSERT_TRUE(audio.waitForBlocks(2));
    audio.stop();

    EXPECT_FALSE(hostStalled.load());
    EXPECT_EQ(stale, 0) << "blocks that read a value older than the last write before them";
    EXPECT_GE(blocksChecked, kRounds);
    // one generation step per change, whichever thread made it
    EXPECT_EQ(processor.shared().parameterGeneration.load() - generationBefore, uint32_t(kSteps * kRounds + kGestures));
    // the editor's gestures and nothing else are in the history
    ASSERT_EQ(processor.edits().undoSteps(), size_t(kGestures));
    while (processor.edits().undo()) {}
    for (int step = 0; step < kSteps; ++step) {
        EXPECT_EQ(parameter(processor, stepParam(step, stepB)).getValue(), bBefore[size_t(step)]) << "step " << step;
        EXPECT_EQ(parameter(processor, stepParam(step, stepA)).getValue(), hostValue(kRounds)) << "step " << step;
    }
}
