/*
 * Paints the plate's parts straight into the graphics context it is given and keeps nothing
 * between calls. The larger parts are built from the smaller: the name plate and the section boxes
 * are a panel box with screws on top, and the knob is a stack of lit discs. Each shape is painted
 * over the one before, so the order of the calls decides what shows. The routines leave their last
 * colour, gradient or font set in the context, so callers must set their own before drawing on.
 */
#include "editor/Drawing.h"

#include "editor/Palette.h"
#include "editor/Sprak.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBody = 0.79f;         // the knob's body, of its radius
constexpr float kFocusRim = 2.0f;      // the focus mark's amber rim, and the dark line inside it
constexpr float kFocusLine = 1.0f;
constexpr float kShadowDrop = 3.0f;    // its shadow lies this far below it

// The point at angle a (clockwise from twelve o'clock) and distance d.
juce::Point<float> polar(float cx, float cy, float a, float d)
{
    // Sine goes with x and the cosine is subtracted from y because y grows downwards: a = 0 gives
    // the point straight above the centre, a = pi / 2 the one to its right.
    return { cx + d * std::sin(a), cy - d * std::cos(a) };
}

// A disc of radius rho lit from the upper left.
void fillDisc(juce::Graphics& g, float cx, float cy, float rho, juce::uint32 light, juce::uint32 dark)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(light), cx - 0.47f * rho, cy - 0.72f * rho,
                                           juce::Colour(dark), cx + 0.5f * rho, cy + 0.72f * rho, false));
    g.fillEllipse(cx - rho, cy - rho, 2.0f * rho, 2.0f * rho);
}

} // namespace

void drawPanelBox(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, float k)
{
    juce::ColourGradient sheen(c.brighter(0.11f), r.getX(), r.getY(), c.darker(0.24f), r.getX(), r.getBottom(),
                               false);
    // The plain colour sits a little above the middle, so the darker part of the sheen is the
    // longer one.
    sheen.addColour(0.46, c);
    g.setGradientFill(sheen);
    g.fillRoundedRectangle(r, k);

    g.setColour(juce::Colour(0xd1000000));
    // The half pixel puts the 1 px rim wholly inside r; centred on the edge itself it would be
    // smeared over two pixels.
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, k, 1.0f);

    // The highlight runs only between the rounded corners. A box no wider than its two corners has
    // no straight edge left and gets none.
    const float span = r.getWidth() - 2.0f * k;
    if (span > 0.0f) {
        g.setColour(juce::Colour(0x66ede0bb));
        g.fillRect(juce::Rectangle<float>(r.getX() + k, r.getY() + 1.0f, span, 1.0f));
    }
}

void drawScrew(juce::Graphics& g, float cx, float cy, float a)
{
    g.setColour(juce::Colour(0x90000000));
    // The shadow is the head's own circle, one pixel lower; the head then covers all but its lower
    // edge.
    g.fillEllipse(cx - 4.0f, cy - 3.0f, 8.0f, 8.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xfffce7b4), cx - 2.0f, cy - 3.0f, juce::Colour(0xff55412b),
                                           cx + 2.0f, cy + 3.0f, false));
    g.fillEllipse(cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);
    g.setColour(juce::Colour(palette::screwSlot));
    // Unlike the knob's angles, this one is measured from the horizontal: a = 0 is a level slot,
    // and a positive angle turns it clockwise.
    g.drawLine(cx - 3.0f * std::cos(a), cy - 3.0f * std::sin(a), cx + 3.0f * std::cos(a), cy + 3.0f * std::sin(a),
               1.2f);
}

void drawNamePlate(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text)
{
    drawPanelBox(g, r, juce::Colour(palette::namePlate), 4.0f);
    // The text follows the plate's height (24 gives about 19); the lower limit keeps the font
    // height above zero on a plate that has no size yet.
    juce::Font font(std::clamp(0.79f * r.getHeight(), 0.1f, 10000.0f), juce::Font::bold);
    font.setHorizontalScale(0.84f);
    g.setFont(font);
    g.setColour(juce::Colour(palette::namePlateText));
    // The screws' heads end 12 from the plate's sides, so an inset of 14 keeps the text clear of
    // them.
    g.drawFittedText(text, juce::Rectangle<float>(r.getX() + 14.0f, r.getY() + 1.0f, r.getWidth() - 28.0f,
                                                  r.getHeight() - 2.0f).toNearestInt(),
                     juce::Justification::centred, 1);
    drawScrew(g, r.getX() + 8.0f, r.getCentreY(), 0.7f);
    drawScrew(g, r.getRight() - 8.0f, r.getCentreY(), -0.6f);
}

void drawSection(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title,
                 const juce::String& subtitle)
{
    drawPanelBox(g, r, juce::Colour(palette::sectionBox), 5.0f);
    drawScrew(g, r.getX() + 9.0f, r.getY() + 9.0f, 0.8f);
    drawScrew(g, r.getRight() - 9.0f, r.getY() + 9.0f, -0.6f);
    // Without a title the box stays bare: the subtitle is not drawn either.
    if (title.isEmpty())
        return;
    // Title and subtitle share this row between the two screws. The limits keep its size from
    // going below zero in a very small box.
    const juce::Rectangle<float> line(r.getX() + 22.0f, r.getY() + 8.0f, std::max(r.getWidth() - 44.0f, 0.0f),
                                      std::min(std::max(r.getHeight() - 16.0f, 0.0f), 16.0f));
    g.setColour(juce::Colour(palette::amber));
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(sprak::translate(title), line, juce::Justification::centredLeft, true);
    if (subtitle.isEmpty())
        return;
    g.setColour(juce::Colour(palette::labelText));
    g.setFont(juce::Font(10.0f, juce::Font::plain));
    g.drawText(sprak::translate(subtitle), line, juce::Justification::centredRight, false);
}

void drawKnobArt(juce::Graphics& g, float cx, float cy, float r, float angle, float start, float end,
                 juce::Colour tickColour)
{
    // nothing of the knob reaches further than its ticks' ends or its
    // shadow (with a pixel for the edges' smoothing): a repaint that does
    // not come near it (a lamp beside it) leaves it be
    const float reach = std::max(r, kBody * r + std::hypot(1.0f, kShadowDrop)) + 1.0f;
    const auto clip = g.getClipBounds().toFloat();
    // The offset from the centre to the nearest point of the clip, zero on an axis where the clip
    // spans the centre. For r = 20 the reach is 21, from the ticks; for r = 10 it is about 12.1,
    // from the shadow.
    const float nearX = std::clamp(cx, clip.getX(), clip.getRight()) - cx;
    const float nearY = std::clamp(cy, clip.getY(), clip.getBottom()) - cy;
    if (clip.isEmpty() || nearX * nearX + nearY * nearY > reach * reach)
        return;

    g.setColour(tickColour);
    // 21 ticks make 20 equal steps, and every fifth is longer and thicker, both ends included.
    // From 1.25 pi to 2.75 pi a step is 0.075 pi, and tick 10 stands straight up at 2 pi.
    for (int f = 0; f <= 20; ++f) {
        const float a = start + float(f) * (end - start) / 20.0f;
        const bool major = f % 5 == 0;
        g.drawLine(juce::Line<float>(polar(cx, cy, a, 0.84f * r), polar(cx, cy, a, major ? r : 0.91f * r)),
                   major ? 1.55f : 0.85f);
    }

    const float body = kBody * r;
    g.setColour(juce::Colour(0x80000000));
    g.fillEllipse(cx - body + 1.0f, cy - body + kShadowDrop, 2.0f * body, 2.0f * body);
    fillDisc(g, cx, cy, body, 0xffc7af84, 0xff16130f);
    // Slightly smaller than the disc under it, whose lighter edge stays visible as a metal rim.
    fillDisc(g, cx, cy, 0.93f * body, 0xff615b51, 0xff100f0e);

    juce::Path grip;
    constexpr int kPoints = 80;
    for (int k = 0; k < kPoints; ++k) {
        const float a = juce::MathConstants<float>::twoPi * float(k) / float(kPoints);
        // The cosine goes round ten times in a turn, giving ten ridges of eight points each,
        // between 0.775 and 0.865 of the body.
        const auto p = polar(cx, cy, a, (0.82f + 0.045f * std::cos(10.0f * a)) * body);
        if (k == 0)
            grip.startNewSubPath(p);
        else
            grip.lineTo(p);
    }
    grip.closeSubPath();
    g.setColour(juce::Colour(0xff201d18));
    g.fillPath(grip);
    g.setColour(juce::Colour(0xff796d5d));
    g.strokePath(grip, juce::PathStrokeType(0.9f));

    // The cap ends at 0.69 of the body, inside the grip's valleys, so the ridges stay visible
    // around it.
    fillDisc(g, cx, cy, 0.69f * body, 0xff554f46, 0xff161411);

    g.setColour(juce::Colour(0xfff6e8c6));
    // The pointer's width follows the body within limits: a body of 20 gives 2.2, one of 10 would
    // give 1.1 and is held at 1.3.
    g.drawLine(juce::Line<float>(polar(cx, cy, angle, 0.23f * body), polar(cx, cy, angle, 0.95f * body)),
               std::clamp(0.11f * body, 1.3f, 3.5f));
}

void drawFocusMark(juce::Graphics& g, juce::Rectangle<float> r, float k)
{
    g.setColour(juce::Colour(palette::focusMarkInner));
    // A stroke is centred on its path, hence the half widths: the rim fills the outer 2 px and
    // this line the next one, centred 2.5 in. Its corner shrinks by the rim's width to stay
    // parallel, but not below zero.
    g.drawRoundedRectangle(r.reduced(kFocusRim + 0.5f * kFocusLine), std::max(k - kFocusRim, 0.0f), kFocusLine);
    g.setColour(juce::Colour(palette::focusMark));
    g.drawRoundedRectangle(r.reduced(0.5f * kFocusRim), k, kFocusRim);
}
