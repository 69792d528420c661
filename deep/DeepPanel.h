#pragma once
// The editor's deep view: every deep parameter on one of seven pages, the
// memory-slot buttons, the controller-learn tools, the MIDI drag source and
// the user bank. A hidden child of the main panel.

#include <juce_gui_basics/juce_gui_basics.h>

class SnurkProcessor;

class DeepPanel : public juce::Component {
public:
    explicit DeepPanel(SnurkProcessor& processor);
    ~DeepPanel() override;

    // Builds page 0 ... 7 (7: the bank), dropping the previous page first.
    void showPage(int page);
    // -1 until a page has been shown.
    int currentPage() const { return page; }
    // The main panel's timer, while the deep view is visible.
    void tick();

    void paint(juce::Graphics&) override;

private:
    SnurkProcessor& processor;
    int page = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeepPanel)
};
