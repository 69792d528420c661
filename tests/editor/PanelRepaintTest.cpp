// What one tick of the panel's timer repaints: the panel sits on a headless
// window that records every area the panel and its children invalidate. A
// tick repaints what changed since the tick before, whoever changed it, and
// nothing else; nothing while the window is hidden.

#include "EditorFixture.h"

#include <thread>
#include <vector>

namespace {

using Rect = juce::Rectangle<int>;
using snurk::test::HostFixture;

struct RepaintFixture {
    RepaintFixture()
    {
        snurk::test::useLanguage("sv");
        panel = std::make_unique<snurk::test::HeadlessPanel>(host.processor());
        tick();   // the first tick, after the window's first frame
    }

    // One timer tick; returns what it invalidated.
    juce::RectangleList<int> tick()
    {
        panel->peer->repaints.clear();
        panel->timerCallback();
        return asked();
    }
    juce::RectangleList<int> asked() const
    {
        juce::RectangleList<int> areas;
        for (const auto& a : panel->peer->repaints)
            areas.add(a);
        return areas;
    }

    void publish(int step, int posB, int posC, bool gate)
    {
        auto& shared = host.processor().shared();
        shared.publishedRunning.store(step >= 0 ? 1 : 0);
        shared.publishedStep.store(step);
        shared.publishedPosB.store(posB);
        shared.publishedPosC.store(posC);
        shared.publishedGate.store(gate ? 1 : 0);
    }

    void hide(bool hidden)
    {
        panel->peer->minimised = hidden;
        panel->windowShownOrHidden();
    }

    Rect bounds(const juce::String& key) const { return panel->findControl(key)->getBounds(); }

    HostFixture host;
    std::unique_ptr<snurk::test::HeadlessPanel> panel;
};

const Rect kWhole(0, 0, 1290, 780);
const int kLampY[3] = { 68, 165, 265 };
Rect lamp(char row, int step) { return { 379 + 78 * (step - 1), kLampY[row - 'A'], 7, 7 }; }
const Rect kClockLamp(110, 88, 8, 8);
const Rect kStartStop(26, 242, 96, 40);
const Rect kModeText(24, 180, 214, 26);
const Rect kPatchBay(260, 480, 1018, 110);   // where the jacks are and their cables hang
Rect veil(int step) { return { 324 + 78 * (step - 1), 82, 74, 408 }; }
// the value text under a knob, 14 high at its bottom
Rect valueText(Rect knob) { return knob.withTop(knob.getBottom() - 14); }

// Every area asked for lies in `allowed`, and each of `needed` was asked for.
testing::AssertionResult asksFor(const juce::RectangleList<int>& asked, const std::vector<Rect>& needed,
                                 const juce::RectangleList<int>& allowed)
{
    for (const auto& a : asked)
        if (!allowed.containsRectangle(a))
            return testing::AssertionFailure() << "repaints " << a.toString() << ", which did not change";
    for (const auto& n : needed)
        if (!asked.containsRectangle(n))
            return testing::AssertionFailure() << "does not repaint " << n.toString();
    return testing::AssertionSuccess();
}
testing::AssertionResult asksFor(const juce::RectangleList<int>& asked, const std::vector<Rect>& needed)
{
    juce::RectangleList<int> allowed;
    for (const auto& n : needed)
        allowed.add(n);
    return asksFor(asked, needed, allowed);
}

TEST(PanelRepaint, WhileRunningATickRepaintsTheLampsThatWentOnOrOffAndNothingElse)
{
    struct State {
        int step, posB, posC;
        bool gate;
    };
    struct Case {
        const char* what;
        int mode;
        float gearB, gearC;
        State from, to;
        std::vector<Rect> repainted;
    } cases[] = {
        { "mode b, step 3 to 4 with the gate", 1, 0, 0, { 2, 2, 2, false }, { 3, 3, 3, true },
          { lamp('A', 3), lamp('A', 4), lamp('B', 3), lamp('B', 4), lamp('C', 3), lamp('C', 4), kClockLamp } },
        { "mode b, step 12 round to 1", 1, 0, 0, { 11, 11, 11, true }, { 0, 0, 0, true },
          { lamp('A', 12), lamp('A', 1), lamp('B', 12), lamp('B', 1), lamp('C', 12), lamp('C', 1) } },
        { "mode d, step 12 to 13 of 24", 3, 0, 0, { 11, 11, 11, false }, { 12, 0, 0, false },
          { lamp('A', 12), lamp('B', 1), lamp('C', 12), lamp('C', 1) } },
        { "rows B and C on their gears", 1, 4, 4, { 5, 2, 7, false }, { 5, 3, 9, false },
          { lamp('B', 3), lamp('B', 4), lamp('C', 8), lamp('C', 10) } },
        { "the gate flag alone", 1, 0, 0, { 6, 6, 6, true }, { 6, 6, 6, false }, { kClockLamp } },
        { "starting", 1, 0, 0, { -1, 0, 0, false }, { 0, 0, 0, false },
          { lamp('A', 1), lamp('B', 1), lamp('C', 1), kStartStop } },
        { "stopping", 1, 0, 0, { 4, 4, 4, true }, { -1, 4, 4, false },
          { lamp('A', 5), lamp('B', 5), lamp('C', 5), kClockLamp, kStartStop } },
    };
    for (const auto& c : cases) {
        RepaintFixture f;
        f.host.set("mode", float(c.mode));
        f.host.set("vaxelB", c.gearB);
        f.host.set("vaxelC", c.gearC);
        f.publish(c.from.step, c.from.posB, c.from.posC, c.from.gate);
        f.tick();
        f.publish(c.to.step, c.to.posB, c.to.posC, c.to.gate);
        EXPECT_TRUE(asksFor(f.tick(), c.repainted)) << c.what;
        EXPECT_TRUE(f.tick().isEmpty()) << c.what << ": nothing moved since";
    }
}

TEST(PanelRepaint, WhatThePlatePaintsFromParametersRepaintsWhoeverSetsThem)
{
    const auto jackArea = [](int step) {
        // a step's jack and the control jacks its cable goes to
        return std::vector<Rect> { Rect(350 + 78 * (step - 1), 507, 22, 22), Rect(300, 492, 16, 62) };
    };
    struct Case {
        const char* what;
        const char* id;
        float value;
        std::vector<Rect> repainted;   // the plate's own
        Rect allowed;                  // where those lie
        const char* control;           // the control bound to the parameter repaints itself too
    } cases[] = {
        { "a step switched off while stopped is veiled", "on5", 0.0f, { veil(5) }, veil(5), "on5" },
        { "the mode display follows the mode", "mode", 2.0f, { kModeText }, kModeText, "mode" },
        { "SYNK: the SPEED text", "synk", 0.0f, { Rect(24, 164, 100, 14) }, Rect(24, 164, 100, 14), "synk" },
        { "a cable into STEP IN", "k3", 1.0f, jackArea(3), kPatchBay, nullptr },
        { "the reset cable", "reset", 7.0f, jackArea(7), kPatchBay, nullptr },
        { "a new theme repaints the plate", "sn2_32", 1.0f, { kWhole }, kWhole, nullptr },
    };
    enum Source { panelThread, hostThread };
    for (const Source source : { panelThread, hostThread })
        for (const auto& c : cases) {
            RepaintFixture f;
            f.panel->peer->repaints.clear();
            auto* parameter = f.host.processor().parameters().getParameter(c.id);
            const float normalised = parameter->convertTo0to1(c.value);
            if (source == panelThread)
                parameter->setValueNotifyingHost(normalised);
            else   // a host automating it from its audio thread
                std::thread([&] { parameter->setValueNotifyingHost(normalised); }).join();
            const auto asked = f.tick();
            juce::RectangleList<int> allowed(c.allowed);
            if (c.control != nullptr)
                allowed.add(f.bounds(c.control));
            if (source == panelThread)
                EXPECT_TRUE(asksFor(asked, c.repainted, allowed)) << c.what;
            else   // (the bound control follows later, through the message queue)
                for (const auto& r : c.repainted)
                    EXPECT_TRUE(asked.containsRectangle(r)) << c.what << " from another thread: " << r.toString();
            snurk::test::deliverPostedMessages();
            EXPECT_TRUE(f.tick().isEmpty()) << c.what << ": nothing changed since";
        }
}

TEST(PanelRepaint, RangeAndSynkRepaintTheTextsThatReadThem)
{
    RepaintFixture f;
    auto& speed = dynamic_cast<Knob&>(*f.panel->findControl("speed")).getSlider();
    f.host.set("speed", 0.7f);
    f.host.set("synk", 1.0f);
    f.tick();
    EXPECT_EQ(speed.getTextFromValue(speed.getValue()), "1/16");
    f.host.set("synk", 0.0f);
    EXPECT_EQ(speed.getTextFromValue(speed.getValue()), "7.13 Hz");
    juce::RectangleList<int> speedText(valueText(f.bounds("speed")));
    EXPECT_TRUE(asksFor(f.tick(), { valueText(f.bounds("speed")) }, speedText));

    f.host.set("range5", 1.0f);
    std::vector<Rect> texts;
    juce::RectangleList<int> allowed;
    for (int n = 1; n <= 12; ++n)
        for (const char* row : { "a", "b" }) {
            texts.push_back(valueText(f.bounds(row + juce::String(n))));
            allowed.add(texts.back());
        }
    EXPECT_TRUE(asksFor(f.tick(), texts, allowed));
}

TEST(PanelRepaint, RestsWhileNothingChangesAndBehindTheDeepView)
{
    RepaintFixture f;
    EXPECT_TRUE(f.tick().isEmpty()) << "stopped and nothing changed";

    // with the deep view in front the plate does not follow the sequencer,
    // but a theme still repaints (the deep view's face follows it)
    f.panel->deepView().setVisible(true);
    f.tick();
    f.publish(5, 5, 5, true);
    f.host.set("on3", 0.0f);
    EXPECT_TRUE(f.tick().isEmpty());
    f.host.set("sn2_33", 1.0f);
    EXPECT_TRUE(f.tick().containsRectangle(kWhole));
}

TEST(PanelRepaint, AHiddenWindowIsNotPaintedAndIsUpToDateWhenShownAgain)
{
    RepaintFixture f;
    f.publish(2, 2, 2, false);
    f.tick();
    f.hide(true);
    for (int step = 3; step < 9; ++step) {
        f.publish(step, step, step, step % 2 == 0);
        f.host.set("on8", float(step % 2));
        EXPECT_TRUE(f.tick().isEmpty()) << "hidden, at step " << step + 1;
    }

    // shown again: its first frame (the window system's repaint of it all,
    // before any tick) shows where the sequencer is now, and the first tick
    // repaints all that changed while it was hidden
    f.hide(false);
    const auto firstFrame = f.panel->createComponentSnapshot(kWhole, true);
    const juce::Colour amber(0xffefba68), unlitA(0xff3a2a1c);
    EXPECT_TRUE(snurk::test::sameColour(firstFrame.getPixelAt(379 + 78 * 8 + 3, 71), amber)) << "lamp A9 is lit";
    EXPECT_TRUE(snurk::test::sameColour(firstFrame.getPixelAt(379 + 78 * 2 + 3, 71), unlitA)) << "lamp A3 is out";
    EXPECT_TRUE(snurk::test::sameColour(firstFrame.getPixelAt(114, 92), amber)) << "the clock lamp is lit";
    EXPECT_TRUE(asksFor(f.tick(), { lamp('A', 3), lamp('A', 9), lamp('B', 3), lamp('B', 9), lamp('C', 3),
                                    lamp('C', 9), kClockLamp, veil(8) }))
        << "what changed while it was hidden";
    EXPECT_TRUE(f.tick().isEmpty());
}

} // namespace
