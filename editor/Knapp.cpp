/*
 * Paints the language button and the undo and redo buttons from their present size and state. The
 * language button asks for the current language at each paint and stores none, so it must be
 * repainted after a change. The history button keeps only its direction and draws one arrow,
 * mirrored for redo.
 */
#include "editor/Knapp.h"

#include "editor/Drawing.h"
#include "editor/Palette.h"
#include "editor/Sprak.h"
#include "editor/StagLnF.h"

namespace {

constexpr float kCorner = 3.0f;

// The arrow of the undo and redo buttons, in parts of the button's smaller side.
struct ArrowLook {
    float radius = 0.27f;        // of the bend
    float drop = 0.08f;          // the bend's centre below the middle
    float width = 0.085f;        // of its line
    float head = 0.17f;          // the head's half width
    float disabledAlpha = 0.35f;
};
constexpr ArrowLook kArrow {};

} // namespace

namespace sprak {

Knapp::Knapp() : juce::Button("SV | EN")
{
    setTooltip("Svenska / English");
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void Knapp::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const float w = float(getWidth()), h = float(getHeight());
    const juce::Colour active(kActive), inactive(kInactive);

    // The frame takes the active colour at about 70 % opacity while the mouse is over the button.
    g.setColour(highlighted ? active.withAlpha(juce::uint8(0xb2)) : juce::Colour(kFrame));
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, kCorner, 1.0f);

    // The text follows the height up to 11: a button 14 high gives 9.4, one 20 high would give
    // 13.7 and is held at 11.
    g.setFont(juce::Font(std::min((h - 1.0f) * 0.72f, 11.0f), juce::Font::bold));
    // Two equal halves inside the half-pixel frame: at a width of 61 each is 30, and EN starts at
    // 30.5.
    const float half = (w - 1.0f) / 2.0f;
    const bool english = isEnglish();
    g.setColour(english ? inactive : active);
    g.drawText("SV", juce::Rectangle<float>(0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);
    g.setColour(english ? active : inactive);
    g.drawText("EN", juce::Rectangle<float>(half + 0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);

    if (StagLnF::marksFocusOf(*this))
        drawFocusMark(g, getLocalBounds().toFloat(), kCorner);
}

} // namespace sprak

HistoryButton::HistoryButton() : juce::Button({}) {}

void HistoryButton::setForward(bool redo)
{
    // The direction is read only while painting, so it needs a repaint to show.
    forward = redo;
    repaint();
}

void HistoryButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground(g, *this, findColour(juce::TextButton::buttonColourId), highlighted, down);

    // undo: from the right, over the top of a bend, down to a head on the
    // left; redo the same mirrored
    const float side = float(std::min(getWidth(), getHeight()));
    // All measures scale with the smaller side, so the arrow fits a button that is not square. At
    // a side of 20 the bend's radius is 5.4 and the head's half width 3.4.
    const float r = kArrow.radius * side, head = kArrow.head * side;
    const float cx = 0.5f * float(getWidth()), cy = 0.5f * float(getHeight()) + kArrow.drop * side;
    const float pi = juce::MathConstants<float>::pi;
    juce::Path arrow;
    // Angles run clockwise from twelve o'clock: the bend starts at 108 degrees, a little below the
    // right side, and goes back over the top to the left side, at the height of its centre.
    arrow.addCentredArc(cx, cy, r, r, 0.0f, 0.6f * pi, -0.5f * pi, true);
    juce::Path tip;
    // The head sits on the bend's left end and points down; its base lies slightly above that end,
    // so line and head join without a gap.
    tip.addTriangle(cx - r - head, cy - 0.2f * head, cx - r + head, cy - 0.2f * head, cx - r, cy + 1.1f * head);
    if (forward) {
        // Flipped about the button's middle, so x becomes 2 cx - x. Line and head both need it, or
        // they would come apart.
        const auto mirror = juce::AffineTransform::scale(-1.0f, 1.0f, cx, cy);
        arrow.applyTransform(mirror);
        tip.applyTransform(mirror);
    }
    const auto ink = juce::Colour(palette::cream).withMultipliedAlpha(isEnabled() ? 1.0f : kArrow.disabledAlpha);
    g.setColour(ink);
    g.strokePath(arrow, juce::PathStrokeType(kArrow.width * side, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
    g.fillPath(tip);
}
