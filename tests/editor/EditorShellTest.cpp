// The window: its size from the stored scale, the limits and proportions a
// resize keeps, and the scale it stores for the next opening.

#include "EditorFixture.h"

#include "editor/SnurkEditor.h"

#include <cmath>

namespace {

using snurk::test::HostFixture;

std::unique_ptr<SnurkEditor> open(SnurkProcessor& p) { return std::make_unique<SnurkEditor>(p); }

TEST(EditorShell, OpensAtTheStoredScaleWithinItsLimits)
{
    struct Case {
        const char* what;
        double stored;   // < 0: nothing stored
        int width, height;
    } cases[] = {
        { "fresh instance", -1.0, 1096, 663 },   // 0.85 × 1290 = 1096.5 rounds to even
        { "full size", 1.0, 1290, 780 },
        { "above the limit", 2.0, 1935, 1170 },
        { "below the limit", 0.1, 645, 390 },
        { "not a number (a damaged state)", std::nan(""), 1096, 663 },
    };
    for (const auto& c : cases) {
        HostFixture host;
        if (!(c.stored < 0.0))
            host.processor().setEditorScale(c.stored);
        auto editor = open(host.processor());
        EXPECT_EQ(editor->getWidth(), c.width) << c.what;
        EXPECT_EQ(editor->getHeight(), c.height) << c.what;
        // the plate keeps its own size and is scaled by the width
        auto& panel = editor->getPanel();
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 1290, 780)) << c.what;
        EXPECT_EQ(panel.getTransform().mat00, float(c.width) / 1290.0f) << c.what;
        EXPECT_EQ(panel.getTransform().mat11, float(c.width) / 1290.0f) << c.what;
        // opening stores nothing
        const double kept = host.processor().getEditorScale();
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(kept)) << c.what;
        else
            EXPECT_EQ(kept, c.stored >= 0.0 ? c.stored : 0.85) << c.what;
    }
}

TEST(EditorShell, AResizeIsStoredAndReopensAtThatSize)
{
    HostFixture host;
    {
        auto editor = open(host.processor());
        editor->setSize(1290, 780);
    }
    EXPECT_EQ(host.processor().getEditorScale(), 1.0);
    {
        auto editor = open(host.processor());
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 1290, 780));
        // the first resize from a fresh default stores width ÷ 1290, not 0.85
        editor->setSize(1096, 663);
        EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), 1096.0f / 1290.0f);
        // a window squeezed to nothing keeps the stored scale
        editor->setSize(0, 0);
        EXPECT_FLOAT_EQ(float(host.processor().getEditorScale()), 1096.0f / 1290.0f);
    }
    auto editor = open(host.processor());
    EXPECT_EQ(editor->getWidth(), 1096);
}

TEST(EditorShell, DraggingKeepsTheProportionsAndTheLimits)
{
    HostFixture host;
    auto editor = open(host.processor());
    const juce::Rectangle<int> asked[] = { { 0, 0, 3000, 900 }, { 0, 0, 100, 100 }, { 0, 0, 1500, 1500 },
                                           { 0, 0, 800, 400 } };
    for (const auto& wanted : asked) {
        editor->setBoundsConstrained(wanted);
        const auto b = editor->getBounds();
        EXPECT_GE(b.getWidth(), 645);
        EXPECT_LE(b.getWidth(), 1935);
        EXPECT_GE(b.getHeight(), 390);
        EXPECT_LE(b.getHeight(), 1170);
        EXPECT_NEAR(double(b.getWidth()) / double(b.getHeight()), 1290.0 / 780.0, 0.005) << b.toString();
        EXPECT_EQ(editor->getPanel().getBounds(), juce::Rectangle<int>(0, 0, 1290, 780));
    }
    EXPECT_TRUE(editor->isResizable());
}

} // namespace
