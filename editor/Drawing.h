#pragma once
// The drawing routines of the front plate: metal boxes, screws, the brass
// name plate, screwed section boxes and the knob itself. Shared by every
// panel of the editor; each takes the graphics context first.

#include <juce_gui_basics/juce_gui_basics.h>

// A box with a vertical sheen in colour c, rounded by k, with a dark rim and a
// highlight along its top edge.
void drawPanelBox(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour c, float k);

// A brass screw head centred on (cx, cy); its slot at angle a (radians).
void drawScrew(juce::Graphics& g, float cx, float cy, float a);

// The brass plate with the product name, held by two screws.
void drawNamePlate(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text);

// A screwed section box with its (translated) title on the left and subtitle
// on the right; either may be empty.
void drawSection(juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title,
                 const juce::String& subtitle);

// A knurled knob of radius r centred on (cx, cy), its pointer at `angle`,
// with a ring of ticks in `tickColour` from `start` to `end`. Angles run
// clockwise from twelve o'clock.
void drawKnobArt(juce::Graphics& g, float cx, float cy, float r, float angle, float start, float end,
                 juce::Colour tickColour);

// The mark of the control that has the keyboard focus: an amber rim along
// the inside of r, rounded by k (a button passes its own corner), with a
// dark line inside it (so that it shows on a lit button too).
constexpr float kFocusMarkCorner = 4.0f;
void drawFocusMark(juce::Graphics& g, juce::Rectangle<float> r, float k = kFocusMarkCorner);
