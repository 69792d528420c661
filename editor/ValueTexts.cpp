/*
 * Turns parameter values into short display texts with stateless functions. Values that index a
 * table are clamped or rejected first, so one out of range cannot read past its end. Continuous
 * values are mapped to their unit by a formula, then rounded for display.
 */
#include "editor/ValueTexts.h"

#include "editor/Sprak.h"
#include "processor/ParameterCatalogue.h"

#include <algorithm>
#include <cmath>

namespace valuetext {
namespace {

const char* const kNoteValues[] = { "1/1", "1/2", "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
const char* const kNoteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

double unit(double v) { return std::clamp(v, 0.0, 1.0); }

// halves away from zero, as everywhere in the instrument
long roundedIndex(double v, long lowest, long highest) { return std::clamp(std::lround(v), lowest, highest); }

} // namespace

juce::String bipolarVolts(double v, bool range5)
{
    // At v = 0.75 the result is +0.50 V, or +2.5 V with range5.
    const double volts = (2.0 * unit(v) - 1.0) * (range5 ? 5.0 : 1.0);
    return (volts > 0.004 ? "+" : "") + juce::String(volts, range5 ? 1 : 2) + " V";
}

juce::String unipolarVolts(double v) { return juce::String(5.0 * unit(v), 1) + " V"; }

juce::String slap(double v)
{
    if (v < 0.005)
        return "-";
    return juce::String(std::lround(v * 45.0)) + " %";
}

juce::String timeFactor(double v)
{
    if (std::abs(v - 0.5) < 0.004)
        return "1x";
    // Runs from 0.50x at 0 to 2.00x at 1; 0.25 gives 2^-0.5, shown as 0.71x.
    return juce::String(std::pow(2.0, (v - 0.5) * 2.0), 2) + "x";
}

juce::String speed(double v, bool synk)
{
    // v = 1 gives index 8, which the clamp brings back to 7.
    if (synk)
        return kNoteValues[std::clamp(int(std::floor(v * 8.0)), 0, 7)];
    // Exponential, from 0.25 Hz at 0 to 30 Hz at 1.
    return juce::String(0.25 * std::pow(120.0, unit(v)), 2) + " Hz";
}

juce::String mode(double v) { return juce::String::charToString(juce::juce_wchar('a' + roundedIndex(v, 0, 5))); }

juce::String volts(double v) { return juce::String(v, 1) + " V"; }

juce::String noteName(double v)
{
    const long note = std::lround(v);
    if (note < 0 || note > 127)
        return {};
    // Note 127 gives 127 % 12 = 7 and 10 - 2 = 8, so G8.
    return juce::String(kNoteNames[note % 12]) + juce::String(note / 12 - 2);
}

juce::String gear(double v)
{
    // the gear parameters' own items: "LÅST", "1:1", "3:4" ...
    const auto& gears = snurk::parameterCatalogue()[snurk::pVaxelB].items;
    return sprak::translate(juce::String::fromUTF8(gears[size_t(roundedIndex(v, 0, long(gears.size()) - 1))]));
}

} // namespace valuetext
