// The panel's polling of the published values, and its action requests,
// against a block loop playing on another thread. Built into the
// ThreadSanitizer test program, where any read the audio thread does not
// publish atomically shows as a race.

#include "CoreFixture.h"

#include "editor/PanelPoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace snurk;

TEST(PanelPollRace, TheLampsFollowABlockLoopOnAnotherThread)
{
    test::CoreFixture f;
    f.hostPlaying(0.0);   // FÖLJ DAW is on: the sequencer plays with the host
    std::atomic<bool> done { false };
    std::thread audio([&] {
        while (!done.load()) {
            f.play(256);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });

    while (f.shared.publishedRunning.load() == 0)
        std::this_thread::yield();

    PanelPoll poll;
    PlateValues values;
    values.mode = 1;   // "b": three rows of twelve, no gears
    std::array<bool, 12> seen {};
    Lamps before;
    int litAtOnce = 0, wholeRepaints = 0, misreported = 0, mostChangedInARow = 0, ticks = 0, lampTicks = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until
           && std::count(seen.begin(), seen.end(), true) < 12) {
        const auto changes = poll.tick(f.shared, values, true);
        wholeRepaints += changes.everything ? 1 : 0;
        const Lamps& lamps = poll.lamps();
        if (ticks > 0) {
            // exactly the lamps that differ from what the tick before saw
            bool changed = false;
            for (int row = 0; row < kLampRowCount; ++row) {
                int inRow = 0;
                for (size_t j = 0; j < 12; ++j) {
                    const bool differs = lamps.row(row)[j] != before.row(row)[j];
                    misreported += changes.lamps[size_t(row)][j] != differs ? 1 : 0;
                    inRow += changes.lamps[size_t(row)][j] ? 1 : 0;
                }
                mostChangedInARow = std::max(mostChangedInARow, inRow);
                changed = changed || inRow > 0;
            }
            lampTicks += changed ? 1 : 0;
        }
        before = lamps;
        const int lit = int(std::count(lamps.rowA.begin(), lamps.rowA.end(), true));
        litAtOnce = std::max(litAtOnce, lit);
        for (size_t j = 0; j < 12; ++j)
            seen[j] = seen[j] || lamps.rowA[j];
        ++ticks;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done.store(true);
    audio.join();

    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 12) << "every step's lamp was lit at some tick";
    EXPECT_EQ(litAtOnce, 1) << "one lamp of row A at a time";
    EXPECT_EQ(wholeRepaints, 1) << "only the first tick repaints everything";
    EXPECT_EQ(misreported, 0) << "a tick repaints the lamps that went on or off, and no other";
    EXPECT_LE(mostChangedInARow, 2) << "the old step's lamp and the new one's";
    EXPECT_GE(lampTicks, 11) << "the lamps moved on from step to step";
}

TEST(PanelPollRace, AnActionRequestIsSeenOnceByABlockLoopOnAnotherThread)
{
    test::CoreFixture f;
    f.set(pMode, 0.0f);   // "a": stepped by hand
    f.set(pVard, 0.0f);
    std::atomic<bool> done { false };
    std::atomic<long> blocks { 0 };
    std::thread audio([&] {
        while (!done.load()) {
            f.play(256);
            blocks.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    const auto press = [&] {
        sendRequest(f.shared, Request::step);
        while (f.shared.stepRequest.load() != 0)
            std::this_thread::yield();
        const long until = blocks.load() + 10;
        while (blocks.load() < until)
            std::this_thread::yield();
    };

    press();   // the first press starts at the first step
    const int first = f.shared.publishedStep.load();
    std::vector<int> steps;
    for (int i = 0; i < 30; ++i) {
        press();
        steps.push_back(f.shared.publishedStep.load());
    }
    done.store(true);
    audio.join();

    ASSERT_GE(first, 0);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(steps[size_t(i)], (first + i + 1) % 12) << "after " << i + 1 << " more presses";
}
