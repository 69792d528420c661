#pragma once
// The PATCH page's cables: one sagging cable across the line of every
// modulation module whose Out is not OFF. Decoration drawn from the Out rows
// as the deep panel last saw them; nothing can be grabbed.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace snurk::deepview {

constexpr int kCableModules = 6;

class PatchCables {
public:
    using Outs = std::array<int, kCableModules>;

    // Takes the modules' current Out values; true when any differs from the
    // ones seen before (the cables must be drawn again).
    bool update(const Outs& now);

    // Draws a cable for every module whose Out is not 0.
    void paint(juce::Graphics& g) const;

    // Module k's cable: its height on the panel and its colour.
    static float lineY(int module) { return 145.0f + 108.0f * float(module); }
    static juce::Colour colour(int module);

private:
    Outs outs {};
};

} // namespace snurk::deepview
