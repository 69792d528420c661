#include "editor/ArtCache.h"

#include <cmath>

void ArtCache::paint(juce::Graphics& g, juce::Rectangle<int> area, int key,
                     const std::function<void(juce::Graphics&)>& draw)
{
    if (!g.clipRegionIntersects(area))
        return;
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    // the image starts at a whole pixel, so that it is drawn as it is copied
    const juce::Point<int> topLeft(int(std::floor(float(area.getX()) * s)), int(std::floor(float(area.getY()) * s)));
    const int w = int(std::ceil(float(area.getRight()) * s)) - topLeft.x;
    const int h = int(std::ceil(float(area.getBottom()) * s)) - topLeft.y;
    if (w <= 0 || h <= 0)
        return;
    if (image.isNull() || scale != s || drawnKey != key || drawnArea != area) {
        image = juce::Image(juce::Image::ARGB, w, h, true);
        juce::Graphics art(image);
        art.addTransform(juce::AffineTransform::scale(s).translated(float(-topLeft.x), float(-topLeft.y)));
        draw(art);
        drawnArea = area;
        scale = s;
        drawnKey = key;
    }
    // As a fill rather than an image drawn: a fill is copied area by area of
    // what is being repainted, where a drawn image would be clipped to those
    // areas as one shape the size of the image. Copied, never resampled.
    juce::Graphics::ScopedSaveState state(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.setFillType(juce::FillType(image, juce::AffineTransform::translation(float(topLeft.x), float(topLeft.y))
                                            .scaled(1.0f / s)));
    g.fillRect(area);
}
