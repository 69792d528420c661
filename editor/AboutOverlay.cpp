/*
 * Dims the plate and shows a centred card with the story, the product line and a hint on closing.
 * paint() runs for each repaint but only lays the dimming and asks the cache for the card;
 * paintCard() runs when the cache needs a new image. Both take their position from cardOrigin(),
 * so the art lands inside the area that the cache copies. Texts are looked up while the card is
 * drawn, which is why the language is part of the cache's key.
 */
#include "editor/AboutOverlay.h"

#include "editor/Palette.h"
#include "editor/Sprak.h"

#include <algorithm>

namespace {

constexpr int kCardWidth = 680, kCardHeight = 520;
constexpr float kCardCorner = 8.0f;
constexpr juce::uint8 kDimAlpha = 0xe6;    // the plate stays faintly visible
constexpr int kStripeHeight = 10, kStripePitch = 20;
constexpr int kTextLeft = 44, kTextWidth = 592;
constexpr int kStoryTop = 170, kStoryMaxHeight = 322;
constexpr float kStoryFont = 14.5f, kStoryLineSpacing = 5.0f;
constexpr int kFooterTop = 480, kFooterHeight = 18;

constexpr const char* kFamily = "KRANHUSET";
constexpr const char* kMaker = "VOLTHAMN AUDIO";
constexpr const char* kTagLine = "Byggt i ett båtvarv.";
constexpr const char* kCloseHint = "Klicka för att stänga";

// The literals hold UTF-8 (å, ä), so they are decoded as such before the translation looks them
// up.
juce::String shown(const char* swedish) { return sprak::translate(juce::String::fromUTF8(swedish)); }

void drawLine(juce::Graphics& g, const juce::String& text, juce::Font font, juce::Colour colour,
              juce::Rectangle<int> box, juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour(colour);
    g.setFont(font);
    g.drawText(text, box, justification, true);
}

} // namespace

AboutOverlay::AboutOverlay(const juce::String& n, const juce::String& s) : name(n), subtitle(s)
{
    setWantsKeyboardFocus(true);
}

void AboutOverlay::mouseDown(const juce::MouseEvent&)
{
    // Only hides the overlay: the object and its cached card stay for the next time it is shown.
    setVisible(false);
}

juce::Point<int> AboutOverlay::cardOrigin(int width, int height)
{
    // Half of what is left over on each axis: an overlay 900 wide puts the card at x = 110. One
    // smaller than the card gives a negative origin, and the card is cut off evenly on both sides.
    return { (width - kCardWidth) / 2, (height - kCardHeight) / 2 };
}

juce::AttributedString AboutOverlay::story()
{
    const juce::Font plain(kStoryFont), bold(kStoryFont, juce::Font::bold);
    const juce::Colour cream(palette::cream), amber(palette::amber);
    // Fragments are found by their row in the translation table and translated at each call, so
    // the result holds for the current language only and must not be kept across a change of it.
    const auto row = [](int r) { return shown(sprak::table()[r].swedish); };

    juce::AttributedString text;
    text.append(row(sprak::storyOpening), plain, cream);
    text.append(juce::String::fromUTF8(sprak::kClubName), bold, amber);
    text.append(row(sprak::storyMusic), plain, cream);
    text.append(row(sprak::storySiblings), bold, amber);
    text.append(row(sprak::storyClosing), plain, cream);
    text.setJustification(juce::Justification::topLeft);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setLineSpacing(kStoryLineSpacing);
    return text;
}

// The card stays the same while it is open (its texts change with the
// language): it comes from its image, over the dimmed plate, behind which the
// lamps go on and off and each repaints its few pixels through it.
void AboutOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(palette::background).withAlpha(kDimAlpha));
    const auto origin = cardOrigin(getWidth(), getHeight());
    // The key is 1 for English and 0 otherwise, so a change of language redraws the card. Size and
    // scale are compared by the cache itself. Anything else that paintCard() comes to depend on
    // must go into the key as well, or the old image stays; name and subtitle are set only in the
    // constructor.
    card.paint(g, { origin.x, origin.y, kCardWidth, kCardHeight }, sprak::isEnglish() ? 1 : 0,
               [this](juce::Graphics& art) { paintCard(art); });
}

void AboutOverlay::paintCard(juce::Graphics& g)
{
    const auto origin = cardOrigin(getWidth(), getHeight());
    const int x0 = origin.x, y0 = origin.y;
    const juce::Colour amber(palette::amber), label(palette::labelText);

    g.setColour(juce::Colour(palette::sectionBox));
    g.fillRoundedRectangle(juce::Rectangle<int>(x0, y0, kCardWidth, kCardHeight).toFloat(), kCardCorner);
    g.setColour(amber);
    // Moved in by half a pixel so that the line is centred on the card's outermost pixels.
    g.drawRoundedRectangle(float(x0) + 0.5f, float(y0) + 0.5f, float(kCardWidth - 1), float(kCardHeight - 1),
                           kCardCorner, 1.2f);

    // warning stripes along the top edge
    {
        juce::Graphics::ScopedSaveState saved(g);
        // The slanted stripes reach past the card's sides; the clip cuts them one pixel inside its
        // outline. The saved state lifts the clip again before the texts are drawn.
        g.reduceClipRegion(x0 + 1, y0, kCardWidth - 2, kStripeHeight);
        const float top = float(y0), bottom = float(y0 + kStripeHeight);
        // Each stripe is 10 wide and leans 10 to the right, so a pitch of 20 leaves gaps as wide
        // as the stripes. The first starts 19 to the left, which puts its top right corner on the
        // clip's left edge, x0 + 1.
        for (int c = x0 - 19; c < x0 + kCardWidth - 1; c += kStripePitch) {
            const float x = float(c);
            juce::Path stripe;
            stripe.startNewSubPath(x, bottom);
            stripe.lineTo(x + 10.0f, top);
            stripe.lineTo(x + 20.0f, top);
            stripe.lineTo(x + 10.0f, bottom);
            stripe.closeSubPath();
            g.fillPath(stripe);
        }
    }

    const auto line = [&](int y, int h) { return juce::Rectangle<int>(x0 + kTextLeft, y0 + y, kTextWidth, h); };
    drawLine(g, kFamily, juce::Font(46.0f, juce::Font::bold).withHorizontalScale(0.8f), amber, line(38, 48));
    drawLine(g, kMaker, juce::Font(10.5f), label, line(86, 16));
    drawLine(g, shown(kTagLine), juce::Font(24.0f, juce::Font::bold), juce::Colour(palette::cream), line(128, 30));

    juce::TextLayout layout;
    layout.createLayout(story(), float(kTextWidth));
    const float storyHeight = std::min(layout.getHeight() + 4.0f, float(kStoryMaxHeight));
    // line() takes whole pixels, so it gives only the position here, and the measured height
    // replaces its zero.
    layout.draw(g, line(kStoryTop, 0).toFloat().withHeight(storyHeight));

    const juce::Font footer(10.5f);
    // Shares its row with the closing hint: this text is set from the left, the hint from the
    // right.
    drawLine(g, name + juce::String::fromUTF8("  ·  ") + subtitle, footer, label, line(kFooterTop, kFooterHeight));
    drawLine(g, shown(kCloseHint), footer, label, line(kFooterTop, kFooterHeight), juce::Justification::centredRight);
}
