/*
 * Keeps the last Out values given to update(), which tells its caller whether they changed, and
 * paint() draws from that copy.
 */
#include "deep/PatchCables.h"

namespace snurk::deepview {

namespace {
constexpr float kLeftPlug = 130.0f, kRightPlug = 750.0f;
constexpr float kSag = 48.0f;
constexpr float kCableWidth = 3.0f;
constexpr float kPlugDiameter = 10.0f;
} // namespace

bool PatchCables::update(const Outs& now)
{
    if (now == outs)
        return false;
    outs = now;
    return true;
}

juce::Colour PatchCables::colour(int module)
{
    // Dividing by the module count keeps the hues 1/6 apart; a hue of 1 would be red again, like
    // module 0.
    return juce::Colour::fromHSV(float(module) / float(kCableModules), 0.58f, 0.87f, 1.0f);
}

void PatchCables::paint(juce::Graphics& g) const
{
    for (int k = 0; k < kCableModules; ++k) {
        if (outs[size_t(k)] == 0)
            continue;
        const float y = lineY(k);
        juce::Path cable;
        cable.startNewSubPath(kLeftPlug, y);
        // The curve passes halfway to its control point: module 2, at y 361, hangs down to 385.
        cable.quadraticTo((kLeftPlug + kRightPlug) * 0.5f, y + kSag, kRightPlug, y);

        g.setColour(colour(k));
        g.strokePath(cable, juce::PathStrokeType(kCableWidth));
        for (const float x : { kLeftPlug, kRightPlug })
            g.fillEllipse(x - kPlugDiameter * 0.5f, y - kPlugDiameter * 0.5f, kPlugDiameter, kPlugDiameter);
    }
}

} // namespace snurk::deepview
