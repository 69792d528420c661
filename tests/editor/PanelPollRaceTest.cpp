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
    PanelFlags flags;
    std::array<bool, 12> seen {};
    int litAtOnce = 0, sectionRepaints = 0, wholeRepaints = 0, ticks = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until
           && std::count(seen.begin(), seen.end(), true) < 12) {
        const auto repaint = poll.tick(f.shared, flags);
        sectionRepaints += repaint.upperSections ? 1 : 0;
        wholeRepaints += repaint.wholePanel ? 1 : 0;
        const auto lamps = readLamps(f.shared, 1, false, false);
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
    EXPECT_EQ(sectionRepaints, ticks - 1) << "while it runs, every later tick repaints the two sections";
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
