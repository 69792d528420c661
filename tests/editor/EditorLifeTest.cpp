// The editor's life beside a playing audio thread: opened and closed again
// and again, and a host closing with the window open. Nothing may crash or
// stay behind.

#include "EditorFixture.h"

#include "editor/SnurkEditor.h"

#include <malloc.h>

#include <atomic>
#include <thread>

namespace {

// The editor in a window of its own, its timers running for a while.
std::unique_ptr<juce::AudioProcessorEditor> openWindow(SnurkProcessor& p)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
    snurk::test::showInWindow(*editor);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(40);   // a timer tick or two, and the paints
    return editor;
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The editor's own objects alive now.
struct Alive {
    int editors = LiveCount<SnurkEditor>::alive();
    int panels = LiveCount<SnurkPanel>::alive();
    int knobs = LiveCount<Knob>::alive();
    int looks = LiveCount<StagLnF>::alive();
};

TEST(EditorLife, OpensAndClosesTwentyTimesWhileTheSequencerPlays)
{
    SnurkProcessor processor;
    snurk::test::AudioThread audio(processor);
    // the first openings fill caches (fonts, glyphs, the window system's) and
    // grow the lists that windows, timers and listeners are kept in
    for (int warmUp = 0; warmUp < 10; ++warmUp)
        openWindow(processor);

    const size_t before = heapInUse();
    size_t largestOpen = 0;
    for (int i = 0; i < 20; ++i) {
        auto editor = openWindow(processor);
        EXPECT_EQ(processor.getActiveEditor(), editor.get());
        const Alive open;
        EXPECT_EQ(open.editors, 1);
        EXPECT_EQ(open.panels, 1);
        EXPECT_EQ(open.knobs, 84);
        EXPECT_EQ(open.looks, 1);
        largestOpen = std::max(largestOpen, heapInUse());
        editor.reset();
        const Alive closed;
        EXPECT_EQ(closed.editors + closed.panels + closed.knobs + closed.looks, 0) << "after closing " << i + 1;
        EXPECT_EQ(processor.getActiveEditor(), nullptr);
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const size_t after = heapInUse();
    audio.stop();
    EXPECT_GT(audio.blocks.load(), 100);

    // Besides the editor's own objects, nothing of the size of an editor may
    // stay: what twenty closings left is a small part of what one open
    // editor holds (caches still settle, so it is not zero).
    const size_t oneEditor = largestOpen - before;
    EXPECT_GT(oneEditor, size_t(300000));
    const size_t left = after > before ? after - before : 0;
    EXPECT_LT(left, oneEditor / 4) << "bytes left after twenty openings";
    std::printf("one open editor: %zu bytes; left after twenty openings: %zu bytes\n", oneEditor, left);
}

TEST(EditorLife, AHostClosingWithTheWindowOpen)
{
    for (int i = 0; i < 3; ++i) {
        auto processor = std::make_unique<SnurkProcessor>();
        auto audio = std::make_unique<snurk::test::AudioThread>(*processor);
        auto editor = openWindow(*processor);
        auto& startStop = dynamic_cast<juce::Button&>(
            *dynamic_cast<SnurkEditor&>(*editor).getPanel().findControl("startStop"));
        for (int wait = 0; wait < 100 && !startStop.getToggleState(); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_TRUE(startStop.getToggleState()) << "the panel follows the playing sequencer";
        // the host stops the audio, drops the window and the instance at once,
        // with timers and messages of both still pending
        audio.reset();
        editor.reset();
        processor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }
}

} // namespace
