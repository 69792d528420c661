#include "editor/Knapp.h"

#include "editor/Sprak.h"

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

    g.setColour(highlighted ? active.withAlpha(juce::uint8(0xb2)) : juce::Colour(kFrame));
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

    g.setFont(juce::Font(std::min((h - 1.0f) * 0.72f, 11.0f), juce::Font::bold));
    const float half = (w - 1.0f) / 2.0f;
    const bool english = isEnglish();
    g.setColour(english ? inactive : active);
    g.drawText("SV", juce::Rectangle<float>(0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);
    g.setColour(english ? active : inactive);
    g.drawText("EN", juce::Rectangle<float>(half + 0.5f, 0.5f, half, h - 1.0f), juce::Justification::centred, false);
}

} // namespace sprak
