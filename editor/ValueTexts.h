#pragma once
// The texts under the knobs: what a knob's value means on the panel, in
// volts, notes, gears or note values. `v` is the parameter's value in its own
// range.

#include <juce_core/juce_core.h>

namespace valuetext {

// Rows A and B: -1 ... +1 V, or -5 ... +5 V with RANGE 5V ("+0.50 V").
juce::String bipolarVolts(double v, bool range5);
// Row C: 0 ... 5 V ("3.5 V").
juce::String unipolarVolts(double v);
// SLÄP: "-" when off, else the share of the step it pushes late ("45 %").
juce::String slap(double v);
// TID: the step's length factor ("1x", "0.71x").
juce::String timeFactor(double v);
// SPEED: a note value while SYNK is on ("1/16"), else the free rate ("7.13 Hz").
juce::String speed(double v, bool synk);
// MODE: "a" ... "f".
juce::String mode(double v);
// LIN IN, ×2 / V and ÷2 / V ("2.5 V").
juce::String volts(double v);
// GRUNDTON and TRIG-TON: "C3" for note 60; empty outside 0 ... 127.
juce::String noteName(double v);
// VÄXEL B and C: "LÅST", "1:1", ... (translated).
juce::String gear(double v);

} // namespace valuetext
