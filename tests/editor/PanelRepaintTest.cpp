// What one tick of the panel's timer repaints: the panel sits on a headless
// window that records every area the panel and its children invalidate.

#include "EditorFixture.h"

#include "editor/ValueTexts.h"

#include <vector>

namespace {

using snurk::test::HostFixture;

struct RepaintFixture {
    RepaintFixture()
    {
        snurk::test::useLanguage("sv");
        panel = std::make_unique<snurk::test::HeadlessPanel>(host.processor());
        tick();   // the first tick paints everything once
    }

    // One timer tick; returns what it invalidated.
    std::vector<juce::Rectangle<int>> tick()
    {
        panel->peer->repaints.clear();
        panel->timerCallback();
        return panel->peer->repaints;
    }

    void run(int step)
    {
        auto& shared = host.processor().shared();
        shared.publishedRunning.store(1);
        shared.publishedStep.store(step);
    }

    HostFixture host;
    std::unique_ptr<snurk::test::HeadlessPanel> panel;
};

const juce::Rectangle<int> kWhole(0, 0, 1290, 780), kClock(12, 56, 238, 522), kSteps(260, 56, 1018, 522);

TEST(PanelRepaint, WhileRunningATickRepaintsOnlyTheClockAndStepSections)
{
    RepaintFixture f;
    for (int step = 0; step < 30; ++step) {
        f.run(step % 12);
        f.host.processor().shared().publishedGate.store(step % 2);
        const auto areas = f.tick();
        juce::RectangleList<int> painted;
        for (const auto& a : areas) {
            EXPECT_TRUE(kClock.contains(a) || kSteps.contains(a)) << a.toString() << " at step " << step;
            painted.add(a);
        }
        EXPECT_TRUE(painted.containsRectangle(kClock)) << step;
        EXPECT_TRUE(painted.containsRectangle(kSteps)) << step;
    }
}

TEST(PanelRepaint, TicksRepaintOnlyWhatChanged)
{
    RepaintFixture f;
    auto& shared = f.host.processor().shared();
    EXPECT_TRUE(f.tick().empty()) << "stopped and nothing changed";

    f.run(3);
    f.tick();
    shared.publishedRunning.store(0);
    shared.publishedStep.store(-1);
    EXPECT_FALSE(f.tick().empty()) << "the tick after stopping clears the lamps";
    EXPECT_TRUE(f.tick().empty()) << "then it rests";

    for (const char* flag : { "synk", "range5", "sn2_32", "sn2_33" }) {
        const float was = f.host.get(flag);
        f.host.set(flag, was > 0.5f ? 0.0f : 1.0f);
        const auto areas = f.tick();
        EXPECT_NE(std::find(areas.begin(), areas.end(), kWhole), areas.end()) << flag << " repaints everything";
        EXPECT_TRUE(f.tick().empty()) << flag;
    }

    // with the deep view in front the plate does not follow the sequencer
    f.panel->deepView().setVisible(true);
    f.tick();
    f.run(5);
    EXPECT_TRUE(f.tick().empty());
}

TEST(PanelRepaint, SynkSwitchesTheSpeedTextAndRepaintsTheWholePlate)
{
    RepaintFixture f;
    auto& speed = dynamic_cast<Knob&>(*f.panel->findControl("speed")).getSlider();
    f.host.set("speed", 0.7f);
    f.host.set("synk", 1.0f);
    f.tick();
    EXPECT_EQ(speed.getTextFromValue(speed.getValue()), "1/16");
    f.host.set("synk", 0.0f);
    EXPECT_EQ(speed.getTextFromValue(speed.getValue()), "7.13 Hz");
    const auto areas = f.tick();
    EXPECT_NE(std::find(areas.begin(), areas.end(), kWhole), areas.end());
}

} // namespace
