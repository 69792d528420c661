#include "deep/DeepPanel.h"

#include "processor/SnurkProcessor.h"

DeepPanel::DeepPanel(SnurkProcessor& p) : processor(p) {}

DeepPanel::~DeepPanel() = default;

void DeepPanel::showPage(int newPage)
{
    page = newPage;
    repaint();
}

void DeepPanel::tick() {}

void DeepPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff141619));
}
