// What the audio thread publishes for the panel, read by the editor's poll
// on the message thread while the processor plays a host whose tempo changes
// from block to block.

#include "AudioThread.h"

#include "editor/PanelPoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace snurk;
using namespace snurk::test;

TEST(PanelRace, ThePollSeesWholePublishedValuesOfAPlayingProcessor)
{
    SnurkProcessor processor;
    AudioThread audio(processor);
    long block = 0;
    // Only the audio thread touches the count. It goes up before the test, so block 1 plays at 90,
    // block 2 at 150 and so on in turn.
    audio.before = [&](juce::MidiBuffer&, OfflinePlayHead& head) { head.bpm = ++block % 2 == 0 ? 150.0 : 90.0; };
    audio.start();
    auto& shared = processor.shared();
    // Polling starts after some blocks have run, since a tempo left from before playback would
    // land in the set compared exactly at the end.
    ASSERT_TRUE(audio.waitForBlocks(4));

    PanelPoll poll;
    PlateValues values;
    values.mode = truncated(processor.parameters().getRawParameterValue("mode")->load());
    std::array<bool, kPlateSteps> seen {};
    std::set<double> tempos;
    int ticks = 0, litAtOnce = 0, outOfRange = 0;
    // Ends once every lamp has been lit and two tempos have turned up; the tick limit makes a lamp
    // that never lights a failed expectation, not an endless loop.
    for (; ticks < 200000 && (std::count(seen.begin(), seen.end(), true) < kPlateSteps || tempos.size() < 2); ++ticks) {
        poll.tick(shared, values, true);
        const auto& lamps = poll.lamps();
        // Keeps the highest count of any tick, so the 1 expected below rules out both two lamps
        // together and none ever.
        litAtOnce = std::max(litAtOnce, int(std::count(lamps.rowA.begin(), lamps.rowA.end(), true)));
        for (size_t j = 0; j < seen.size(); ++j)
            seen[j] = seen[j] || lamps.rowA[j];
        const int step = shared.publishedStep.load();
        const int slot = shared.publishedSlot.load();
        outOfRange += step < -1 || step >= 24 || slot < 0 || slot > kMemorySlots ? 1 : 0;
        tempos.insert(shared.publishedTempo.load());
        // Ties the polling to playback: 200000 ticks span at least 3125 blocks, about 33 quarter
        // notes at the mean of 120 bpm.
        if (ticks % 64 == 0)
            audio.waitForBlocks(1);
    }
    audio.stop();

    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kPlateSteps) << "after " << ticks << " ticks";
    EXPECT_EQ(litAtOnce, 1);
    EXPECT_EQ(outOfRange, 0);
    EXPECT_EQ(tempos, (std::set<double> { 90.0, 150.0 })) << "only the tempos the host gave, each whole";
}
