// The plate rendered into images, checked where its layout fixes the pixels:
// lamps, veils, jacks and cables, the knobs' tick rings.

#include "EditorFixture.h"

#include <array>

namespace {

using snurk::test::PanelFixture;
using snurk::test::pixel;
using snurk::test::sameColour;

const juce::Colour kAmber(0xffefba68), kRowB(0xffbcc9ae), kCopper(0xffd08e58), kSlap(0xffb98343),
    kBrass(0xffa99471), kCream(0xfff6e8c6), kBackground(0xff201f1b);

TEST(PanelRender, LampsFollowThePublishedStep)
{
    constexpr int none = -1;
    struct Case {
        const char* what;
        int mode, step, posB, posC;
        float gearB, gearC;
        int litA, litB, litC;   // 0-based lamp, or none
        bool gate;
    } cases[] = {
        { "stopped", 1, -1, 0, 0, 0, 0, none, none, none, false },
        { "mode b, step 5", 1, 4, 4, 4, 0, 0, 4, 4, 4, true },
        { "mode b, step 12", 1, 11, 11, 11, 0, 0, 11, 11, 11, false },
        { "mode d, step 16 of 24", 3, 15, 3, 3, 0, 0, none, 3, 3, false },
        { "mode d, step 3 of 24", 3, 2, 2, 2, 0, 0, 2, none, 2, true },
        { "mode b, rows B and C on their own gears", 1, 4, 6, 9, 7, 2, 4, 6, 9, false },
        { "mode e: row B's gear counts only in 3 × 12", 4, 15, 7, 9, 7, 2, none, 3, 9, false },
    };
    struct Row {
        float y;
        juce::Colour lit, unlit;
    };
    const Row rows[3] = { { 71.5f, kAmber, juce::Colour(0xff3a2a1c) },
                          { 168.5f, kRowB, juce::Colour(0xff1c3236) },
                          { 268.5f, kCopper, juce::Colour(0xff2c2b28) } };

    PanelFixture f;
    for (const auto& c : cases) {
        f.set("mode", float(c.mode));
        f.set("vaxelB", c.gearB);
        f.set("vaxelC", c.gearC);
        f.shared().publishedStep.store(c.step);
        f.shared().publishedPosB.store(c.posB);
        f.shared().publishedPosC.store(c.posC);
        f.shared().publishedGate.store(c.gate ? 1 : 0);
        const auto image = f.render();
        const int lit[3] = { c.litA, c.litB, c.litC };
        for (int row = 0; row < 3; ++row)
            for (int j = 0; j < 12; ++j) {
                const auto expected = j == lit[row] ? rows[row].lit : rows[row].unlit;
                EXPECT_TRUE(sameColour(pixel(image, 382.5f + 78.0f * float(j), rows[row].y), expected, 2))
                    << c.what << ": row " << "ABC"[row] << ", lamp " << j + 1;
            }
        EXPECT_TRUE(sameColour(pixel(image, 114.0f, 92.0f), c.gate ? kAmber : juce::Colour(0xff3a2a1c), 2))
            << c.what << ": clock lamp";
    }
}

TEST(PanelRender, AMutedStepIsVeiledOverItsWholeColumn)
{
    PanelFixture f;
    const auto open = f.render();
    f.set("on5", 0.0f);
    const auto veiled = f.render();
    const int x0 = 324 + 4 * 78;   // the column of step 5: (636, 82, 74, 408)
    for (int y = 82; y < 490; y += 5)
        for (int x = x0; x < x0 + 74; x += 3) {
            const auto expected = open.getPixelAt(x, y).interpolatedWith(kBackground, 0x9e / 255.0f);
            ASSERT_TRUE(sameColour(veiled.getPixelAt(x, y), expected, 2)) << x << ", " << y;
        }
    for (const auto& [x, y] : { std::pair { x0 - 1, 300 }, { x0 + 74, 300 }, { x0 + 30, 81 }, { x0 + 30, 490 } })
        EXPECT_EQ(veiled.getPixelAt(x, y), open.getPixelAt(x, y)) << "outside the column at " << x << ", " << y;

    f.set("on5", 1.0f);
    const auto again = f.render();
    for (int y = 82; y < 490; y += 7)
        EXPECT_EQ(again.getPixelAt(x0 + 37, y), open.getPixelAt(x0 + 37, y)) << y;
}

// A tooltip shown over a muted column or a cable is not veiled or crossed:
// the tooltip window is one of the panel's children (while the mouse is over
// the plate), and the veils and cables are drawn over the children.
TEST(PanelRender, TooltipsStayAboveVeilsAndCables)
{
    snurk::test::HeadlessFixture f;
    f.panel->hover({ 600.0f, 470.0f });
    juce::TooltipWindow* tooltip = nullptr;
    for (auto* child : f.panel->getChildren())
        if (auto* t = dynamic_cast<juce::TooltipWindow*>(child))
            tooltip = t;
    ASSERT_NE(tooltip, nullptr);
    tooltip->displayTip(f.panel->localPointToGlobal(juce::Point<int>(600, 470)), "A tip over step 5");
    ASSERT_TRUE(tooltip->isVisible());
    const auto tip = tooltip->getBounds();
    ASSERT_TRUE(tip.intersects(juce::Rectangle<int>(636, 82, 74, 408)));

    const auto clear = f.render();
    f.set("on5", 0.0f);
    const auto covered = f.render();
    int differing = 0;
    for (int y = tip.getY(); y < tip.getBottom(); ++y)
        for (int x = tip.getX(); x < tip.getRight(); ++x)
            differing += covered.getPixelAt(x, y) == clear.getPixelAt(x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
    // and outside it the veil is there
    EXPECT_NE(covered.getPixelAt(670, tip.getY() - 20), clear.getPixelAt(670, tip.getY() - 20));
}

// The top of a jack's rim: amber when a cable is in it, brass otherwise.
juce::Colour stepJackRim(const juce::Image& image, int step) { return pixel(image, 361.5f + 78.0f * float(step - 1), 507.5f); }
juce::Colour controlJackRim(const juce::Image& image, int i) { return pixel(image, 308.5f, 492.5f + 23.0f * float(i)); }

const auto stepJackCentre = snurk::test::stepJack;
const auto controlJackCentre = snurk::test::controlJack;

// The middle of a cable hanging from p to q.
juce::Point<float> cableMiddle(juce::Point<float> p, juce::Point<float> q)
{
    const float sag = std::abs(p.x - q.x) * 0.025f + 10.0f;
    return { (p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f + 0.75f * sag };
}

TEST(PanelRender, CablesRunFromTheStepJacksIntoTheControlInputs)
{
    PanelFixture f;
    const auto unplugged = f.render();
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(sameColour(stepJackRim(unplugged, n), kBrass)) << "step " << n;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColour(controlJackRim(unplugged, i), kBrass)) << "control jack " << i;

    f.set("reset", 5.0f);
    f.set("k2", 1.0f);
    f.set("k7", 2.0f);
    constexpr float scale = 2.0f;
    const auto image = f.render(scale);
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(sameColour(pixel(image, 361.5f + 78.0f * float(n - 1), 507.75f, scale),
                               n == 2 || n == 5 || n == 7 ? kAmber : kBrass))
            << "step " << n;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sameColour(pixel(image, 308.25f, 492.75f + 23.0f * float(i), scale), kAmber))
            << "control jack " << i;

    struct Cable {
        int step, input;
        juce::Colour colour;
    } cables[] = { { 5, 0, kAmber }, { 2, 1, kRowB }, { 7, 2, kCopper } };
    for (const auto& c : cables) {
        const auto p = stepJackCentre(c.step), q = controlJackCentre(c.input);
        const auto middle = cableMiddle(p, q);
        EXPECT_TRUE(sameColour(pixel(image, middle.x, middle.y, scale), c.colour, 4)) << "cable from step " << c.step;
        // plugs at both ends, darker than the cable, with a hole in the middle
        for (const auto end : { p, q }) {
            EXPECT_TRUE(sameColour(pixel(image, end.x + 3.5f, end.y, scale), c.colour.darker(0.35f)))
                << "plug of the cable from step " << c.step;
            EXPECT_TRUE(sameColour(pixel(image, end.x, end.y, scale), juce::Colour(0xff111213)))
                << "plug hole of the cable from step " << c.step;
        }
    }
}

TEST(PanelRender, TheResetCableIsDrawnLast)
{
    // two cables from the same jack: the one drawn last shows its plug
    PanelFixture f;
    f.set("reset", 3.0f);
    f.set("k3", 2.0f);
    const auto image = f.render(2.0f);
    const auto jack = stepJackCentre(3);
    EXPECT_TRUE(sameColour(pixel(image, jack.x - 3.5f, jack.y - 1.0f, 2.0f), kAmber.darker(0.35f)));
}

TEST(PanelRender, TickRingsTakeTheirRowColourWhileThePointerStaysCream)
{
    struct Case {
        const char* row;
        float cx, cy, radius;   // the knob's centre and its ring's radius
        juce::Colour ring;
    } cases[] = {
        { "A", 361, 110, 26.32f, kAmber },
        { "B", 361, 210, 26.32f, kRowB },
        { "C", 361, 296, 26.32f, kCopper },
        { "SLÄP", 361, 379, 19.74f, kSlap },
    };
    PanelFixture f;
    f.set("a1", 0.9f);
    f.set("b1", 0.9f);
    f.set("c1", 0.9f);
    f.set("slap1", 0.9f);
    constexpr float scale = 4.0f;
    const auto image = f.render(scale);
    // the pointer at 0.9: 1.25π + 0.9 × 1.5π, clockwise from twelve o'clock
    const float angle = juce::MathConstants<float>::pi * (1.25f + 0.9f * 1.5f);
    for (const auto& c : cases) {
        // the long tick at the top of the ring
        EXPECT_TRUE(sameColour(pixel(image, c.cx, c.cy - 0.92f * c.radius, scale), c.ring)) << c.row;
        // halfway along the pointer
        const float d = 0.6f * 0.79f * c.radius;
        EXPECT_TRUE(sameColour(pixel(image, c.cx + d * std::sin(angle), c.cy - d * std::cos(angle), scale), kCream))
            << c.row;
    }
}

} // namespace
