#pragma once
// Art that stays the same from one change to the next (a language, the
// cables plugged), kept in an image at the pixel scale it is shown at and
// copied from there. A repaint of a few small areas (the lamps that went on
// or off) copies those areas instead of drawing the large art under them
// again, and the copy is the same whatever the areas are (drawn shapes come
// out a shade different in the last pixel column of an area they cross).
//
// The image holds the art as the window's pixels hold it when the component
// sits at whole pixels; at a fraction of a pixel it is copied to the nearest
// whole one, as the framework's own buffered components are.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ArtCache {
public:
    // Draws the art of `area` (the component's own coordinates) from the
    // image, drawing it first with `draw` (in the component's coordinates)
    // when the area, the scale or `key` changed since it was drawn. Nothing
    // when the area is not being repainted.
    void paint(juce::Graphics& g, juce::Rectangle<int> area, int key, const std::function<void(juce::Graphics&)>& draw);

private:
    juce::Image image;
    juce::Rectangle<int> drawnArea;
    float scale = 0.0f;
    int drawnKey = 0;
};
