#pragma once
// The editor's deep view: every deep parameter on one of seven pages, the
// memory-slot buttons, the controller-learn tools, the MIDI drag source and
// the user bank. A hidden child of the main panel.
//
// Only the current page's controls exist: showing a page drops the previous
// page's attachments, then its components, and builds the new ones from the
// page layout table. Message thread only.

#include "deep/BankPage.h"
#include "deep/PatchCables.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class SnurkProcessor;

class DeepPanel : public juce::Component {
public:
    // The MIDI page's drag source: a text button that calls onDragStart once
    // per press, as soon as the mouse has moved more than 5 pixels from
    // where it went down.
    class Drag : public juce::TextButton {
    public:
        using juce::TextButton::TextButton;
        std::function<void()> onDragStart;

        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;

    private:
        bool started = false;
    };

    // What a drag of the MIDI button hands to the host: by default an
    // external drag of the written file (never moved).
    using FileDrag = std::function<void(const juce::File&)>;

    explicit DeepPanel(SnurkProcessor& processor);
    ~DeepPanel() override;

    // Builds page 0 ... 7 (7: the bank), dropping the previous page first.
    // Called again with the current page, it rebuilds every text in the
    // current UI language. Other numbers change nothing.
    void showPage(int page);
    // -1 until a page has been shown.
    int currentPage() const { return page; }
    // The texts in the current UI language: the tabs, and the current page
    // (rebuilt) when one is shown. The main panel calls it whenever it
    // applies its own language.
    void applyLanguage();
    // The main panel's timer, while the deep view is visible and the window
    // shown: what the page shows of the processor (the status line, LEARN
    // lit while armed, the bank page's current preset), and on the PATCH
    // page the cables when a module's Out changed (also when its paint found
    // them changed first). Each repaints only when what it shows changed.
    void tick();

    void paint(juce::Graphics&) override;

    void setFileDrag(FileDrag drag) { fileDrag = std::move(drag); }

    // Creation operations for the page builders. A component placed in a
    // cell gets the cell shrunk by 4 pixels on every side; `place` puts one
    // at exactly its bounds. All belong to the current page.
    juce::Label& addLabel(juce::Rectangle<int> cell, const juce::String& text);
    juce::TextButton& addButton(juce::Rectangle<int> cell, const juce::String& text,
                                std::function<void()> action = {});
    juce::ComboBox& addComboBox(juce::Rectangle<int> cell);
    juce::TextEditor& addTextEditor(juce::Rectangle<int> cell);
    template <typename ComponentType>
    ComponentType& place(std::unique_ptr<ComponentType> component, juce::Rectangle<int> bounds)
    {
        auto& made = *component;
        made.setBounds(bounds);
        adopt(std::move(component));
        return made;
    }

    // The control of deep row `row` in `cell`: its label (prefix + name) on
    // top, below it a combo box, an ON button or a rotary slider, bound to
    // "sn2_" + row.
    void addDeepRow(int row, juce::Rectangle<int> cell, const juce::String& prefix);

    // What the current page holds besides the tabs.
    int pageComponentCount() const { return int(pageComponents.size()); }
    int pageAttachmentCount() const
    {
        return int(sliderAttachments.size() + comboAttachments.size() + buttonAttachments.size());
    }

private:
    using Apvts = juce::AudioProcessorValueTreeState;

    void clearPage();
    void setTabTexts();
    void buildMemoryTools();
    void buildMidiTools();
    void buildNavTools();
    juce::Label& addStatusLine(juce::Rectangle<int> cell);
    void adopt(std::unique_ptr<juce::Component> component);
    void bindButton(juce::Button& button, const juce::String& parameterId);
    void giveValueWords(juce::Slider& slider, int row);
    void followProcessor();
    void pressLearn();

    // What the status line is made from; it is written again only when
    // these change.
    using StatusInputs = std::array<int, 4>;
    StatusInputs statusInputs() const;
    juce::String statusText(const StatusInputs& inputs) const;
    juce::String parameterName(int index) const;
    snurk::deepview::PatchCables::Outs moduleOuts() const;
    juce::Colour themeColour() const;

    SnurkProcessor& processor;
    std::array<juce::TextButton, 7> tabs;
    int page = -1;

    // Declared before the attachments, so that the attachments go first
    // when the panel itself is destroyed.
    std::vector<std::unique_ptr<juce::Component>> pageComponents;
    std::vector<std::unique_ptr<Apvts::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<Apvts::ComboBoxAttachment>> comboAttachments;
    std::vector<std::unique_ptr<Apvts::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<snurk::deepview::BankPage> bankPage;
    juce::Label* statusLine = nullptr;
    StatusInputs shownStatus {};
    juce::ComboBox* learnParameters = nullptr;   // the MIDI page's
    juce::Button* learnButton = nullptr;

    // what the user typed and chose, kept while pages are rebuilt
    snurk::deepview::BankPageInput bankInput;
    int learnChoice = 0;   // the MIDI page's parameter, as its item id

    // the rows the panel itself reads: the modules' Out rows and the theme
    std::array<std::atomic<float>*, snurk::deepview::kCableModules> outValues {};
    std::atomic<float>* themeValue = nullptr;
    snurk::deepview::PatchCables cables;
    bool cablesMoved = false;   // seen by paint, to be repainted whole
    FileDrag fileDrag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeepPanel)
};
