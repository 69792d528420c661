// The about card: opened from the name plate, closed by any click, drawn
// where its layout puts it, with its story in both languages.

#include "EditorFixture.h"

#include "editor/AboutOverlay.h"
#include "editor/Sprak.h"

namespace {

using snurk::test::HeadlessFixture;
using snurk::test::pixel;
using snurk::test::pixelsNear;
using snurk::test::sameColour;

const juce::Colour kAmber(0xffefba68), kCard(0xff45463e), kBackground(0xff201f1b), kCream(0xfff8eed2);
// A card of 680 by 520 centred on a plate of 1290 by 780 starts at (1290 - 680) / 2 = 305 and (780
// - 520) / 2 = 130. Sample points on the card are given as offsets from here.
constexpr int x0 = 305, y0 = 130;   // the card's corner on the plate

TEST(AboutCard, TheNamePlateOpensItAndAnyClickClosesIt)
{
    // All four clicks share one fixture, so each has to leave the card closed before the next
    // round can show it opening again. The last two land beside the card, which spans x 305 to 985
    // and y 130 to 650.
    struct Click {
        const char* what;
        juce::Point<float> at;
        bool right;
    } clicks[] = {
        { "left, on the card", { 640.0f, 400.0f }, false },
        { "right, on the card", { 640.0f, 400.0f }, true },
        { "right, beside the card", { 100.0f, 700.0f }, true },
        { "left, on the header", { 1000.0f, 20.0f }, false },
    };
    HeadlessFixture f;
    auto& card = f.panel->aboutCard();
    EXPECT_FALSE(card.isVisible());
    for (const auto& c : clicks) {
        f.panel->click(150.0f, 25.0f);   // the name plate
        ASSERT_TRUE(card.isVisible()) << c.what;
        // getComponentAt gives the topmost component, so (1242, 25), outside the drawn card, shows
        // that the overlay itself reaches over the header.
        for (const auto& p : { juce::Point<int> { 640, 400 }, { 361, 518 }, { 1242, 25 } })
            EXPECT_EQ(f.panel->getComponentAt(p), &card) << "on top of everything at " << p.toString();
        f.panel->click(c.at, c.right);
        EXPECT_FALSE(card.isVisible()) << c.what;
    }
    // Asked after the loop, so a side effect still standing from any of the four clicks would show
    // here.
    EXPECT_EQ(f.panel->deepView().isVisible(), false) << "the header click closed the card, nothing else";
    EXPECT_EQ(f.shared().panicRequest.load(), 0) << "the click on PANIK's place did not press it";

    // the zone ends at x 300 and y 50
    for (const auto& outside : { juce::Point<float> { 300.5f, 25.0f }, { 150.0f, 50.5f } }) {
        // Each point oversteps one limit by half a pixel and keeps the other coordinate mid-zone,
        // so a failure tells which limit is off.
        f.panel->click(outside);
        EXPECT_FALSE(card.isVisible()) << outside.toString();
    }
}

TEST(AboutCard, WhileItIsOpenThePlateTakesNoClicksAndDrawsNoCables)
{
    HeadlessFixture f;
    f.set("reset", 5.0f);
    f.panel->click(150.0f, 25.0f);
    // 361 + 78 * 6 = 829 lies within the card. This click also closes it, which is why the card is
    // opened again before the render below.
    f.panel->click(361.0f + 78.0f * 6, 518.0f);   // where step 7's jack is: the card takes it and closes
    EXPECT_EQ(f.get("reset"), 5.0f);

    f.panel->click(150.0f, 25.0f);
    const auto image = f.render();
    // the reset cable hangs from step 5 (673, 518) to RESET IN (308, 500), through here:
    const auto plateWithout = [&] {
        // Runs at once, with the card still open, so the two pictures are taken under the same
        // conditions except for the reset value. They are compared without tolerance: even a faint
        // trace of the cable would fail.
        f.set("reset", 0.0f);
        return f.render();
    }();
    for (const auto& p : { juce::Point<int> { 490, 523 }, { 600, 526 } })
        EXPECT_EQ(image.getPixelAt(p.x, p.y), plateWithout.getPixelAt(p.x, p.y)) << p.toString();
}

TEST(AboutCard, DrawnWhereItsLayoutPutsIt)
{
    EXPECT_EQ(AboutOverlay::cardOrigin(1290, 780), juce::Point<int>(x0, y0));

    HeadlessFixture f;
    // Must be rendered before the card opens, as the reference for what shows through: the
    // expected colour outside the card is this pixel moved 230/255, about 90 percent, towards
    // kBackground.
    const auto plate = f.render();
    f.panel->click(150.0f, 25.0f);
    const auto image = f.render();

    // outside the card the plate shows faintly through
    for (const auto& p : { juce::Point<int> { 100, 100 }, { 1200, 700 }, { 300, 400 } })
        EXPECT_TRUE(sameColour(image.getPixelAt(p.x, p.y),
                               plate.getPixelAt(p.x, p.y).interpolatedWith(kBackground, 0xe6 / 255.0f), 2))
            << p.toString();
    // the card, its amber rim and its empty margin
    EXPECT_TRUE(sameColour(pixel(image, x0 + 20, y0 + 300), kCard));
    EXPECT_TRUE(sameColour(pixel(image, x0 + 660, y0 + 300), kCard));
    // The rim takes the card's outermost pixels: column 0 here, and row 519, the last of 520,
    // below.
    EXPECT_TRUE(sameColour(pixel(image, x0, y0 + 260), kAmber, 40)) << "left rim";
    EXPECT_TRUE(sameColour(pixel(image, x0 + 340, y0 + 519), kAmber, 40)) << "bottom rim";
    EXPECT_TRUE(sameColour(pixel(image, x0 - 2, y0 + 260), plate.getPixelAt(x0 - 2, y0 + 260).interpolatedWith(kBackground, 0xe6 / 255.0f), 2))
        << "nothing beyond the rim";

    // warning stripes along the top: 10 wide, 20 apart, leaning right
    for (int k = 3; k < 30; k += 5) {
        // For stripe 3, c = 305 + 1 + 60 = 366: at 5 pixels down its middle is x 376 and the
        // middle of the gap is x 386. The stripe shifts one pixel right for each row up, so three
        // rows higher its middle is x 379 and three rows lower x 373.
        const int c = x0 + 1 + 20 * k;
        EXPECT_TRUE(sameColour(pixel(image, c + 10, y0 + 5), kAmber, 8)) << "stripe " << k;
        EXPECT_TRUE(sameColour(pixel(image, c + 20, y0 + 5), kCard, 8)) << "between stripes " << k;
        EXPECT_TRUE(sameColour(pixel(image, c + 13, y0 + 2), kAmber, 8)) << "leaning: stripe " << k << " near the top";
        EXPECT_TRUE(sameColour(pixel(image, c + 7, y0 + 8), kAmber, 8)) << "leaning: stripe " << k << " near the bottom";
    }
    // A stripe carried on past its end would cross this point, so finding the card's colour here
    // does prove the cut.
    EXPECT_TRUE(sameColour(pixel(image, x0 + 340, y0 + 12), kCard, 8)) << "the stripes end 10 pixels down";

    // the texts in their boxes: the family name in amber, the tag line and story in cream
    EXPECT_GT(pixelsNear(image, { x0 + 44, y0 + 38, 592, 48 }, kAmber, 10), 300);
    // Only the amount of matching colour is checked, not the letter shapes. The boxes are 592 wide
    // and leave 44 on both sides of the 680 wide card.
    EXPECT_GT(pixelsNear(image, { x0 + 44, y0 + 128, 592, 30 }, kCream, 10), 100);
    EXPECT_GT(pixelsNear(image, { x0 + 44, y0 + 170, 592, 150 }, kCream, 10), 300);
    // The wide tolerance makes this stricter, since blended edges of letters count too. The strip
    // stops 4 pixels short of the text boxes.
    EXPECT_EQ(pixelsNear(image, { x0 + 10, y0 + 20, 30, 480 }, kCream, 60), 0) << "the left margin stays empty";
}

TEST(AboutCard, TheStoryAndTheFooterInBothLanguages)
{
    // The language is passed to the fixture's constructor, so each picture needs a fixture of its
    // own.
    const auto texts = [](bool english) {
        HeadlessFixture f(english ? "en" : "sv");
        f.panel->click(150.0f, 25.0f);
        return f.render();
    };
    const auto sv = texts(false), en = texts(true);
    // Exact comparison that stops at the first difference; a single differing pixel is enough for
    // the boxes expected to be translated.
    const auto same = [&](juce::Rectangle<int> box) {
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (sv.getPixelAt(x, y) != en.getPixelAt(x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE(same({ x0 + 44, y0 + 38, 592, 48 })) << "the family name is the same in both";
    EXPECT_TRUE(same({ x0 + 44, y0 + 86, 592, 16 })) << "and the maker line";
    EXPECT_TRUE(same({ x0 + 44, y0 + 480, 300, 18 })) << "and the footer's product";
    EXPECT_FALSE(same({ x0 + 44, y0 + 128, 592, 30 })) << "the tag line is translated";
    EXPECT_FALSE(same({ x0 + 400, y0 + 480, 236, 18 })) << "and the footer's close hint";

    // No fixture here: the language is chosen first, then sprak is initialised, and only then are
    // translations asked for. The loop below keeps the same order.
    snurk::test::useLanguage("en");
    sprak::initialise();
    EXPECT_EQ(sprak::translate(juce::String::fromUTF8("Byggt i ett båtvarv.")), "Built in a boatyard.");
    EXPECT_EQ(sprak::translate(juce::String::fromUTF8("Klicka för att stänga")), "Click to close");

    for (const bool english : { false, true }) {
        snurk::test::useLanguage(english ? "en" : "sv");
        sprak::initialise();
        const auto story = AboutOverlay::story();
        // Fatal on purpose: the checks below index attributes 0 to 4.
        ASSERT_EQ(story.getNumAttributes(), 5);
        const auto fragment = [&](int i) {
            const auto& a = story.getAttribute(i);
            return story.getText().substring(a.range.getStart(), a.range.getEnd());
        };
        // the club's name and the three siblings stand out, bold in amber
        for (int i = 0; i < 5; ++i) {
            // Plain and highlighted runs alternate, so the two highlighted ones are the odd
            // indices.
            const bool named = i == 1 || i == 3;
            EXPECT_EQ(story.getAttribute(i).colour, named ? kAmber : kCream) << i;
            EXPECT_EQ(story.getAttribute(i).font.isBold(), named) << i;
            EXPECT_EQ(story.getAttribute(i).font.getHeight(), 14.5f) << i;
        }
        EXPECT_EQ(fragment(1), juce::String::fromUTF8(sprak::kClubName));
        EXPECT_EQ(fragment(3), juce::String::fromUTF8(english ? "GRUSAN, STAGNING and DIMBA" : "GRUSAN, STAGNING och DIMBA"));
        // First and last position agree when there is exactly one blank line, but also when there
        // is none, as both are then -1. The next check rules that out.
        EXPECT_EQ(story.getText().indexOf("\n\n"), story.getText().lastIndexOf("\n\n")) << "two paragraphs";
        EXPECT_GE(fragment(2).indexOf("\n\n"), 0) << "the second begins after the club's name";

        // and it fits the card
        juce::TextLayout layout;
        // Laid out at the width of the text boxes sampled above; the height may be at most 322 - 4
        // = 318.
        layout.createLayout(story, 592.0f);
        EXPECT_LE(layout.getHeight() + 4.0f, 322.0f) << (english ? "English" : "Swedish");
    }
}

} // namespace
