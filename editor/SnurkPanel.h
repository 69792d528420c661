#pragma once
// The front plate: three rows of twelve knobs with their lamps, switches and
// trigger jacks, the clock section, the clock input, MIDI output and preset
// sections, with the deep view and the about card as hidden children. Always
// 1290 × 780; the editor scales it as a whole.
//
// The mouse: bound controls through their attachments, action buttons
// through request bytes and processor operations, and the plate's own
// clicks (the about zone, the jacks and the jack menu) in mouseDown. The
// keyboard: Tab and Shift-Tab in reading order, the arrow keys on a knob,
// Space on a button, Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y anywhere on it. The
// undo and redo buttons in the header take back and do again the edits
// the processor's history keeps (one per gesture, click or operation).

#include "deep/DeepPanel.h"
#include "editor/AboutOverlay.h"
#include "editor/ArtCache.h"
#include "editor/Knapp.h"
#include "editor/Knob.h"
#include "editor/LiveCount.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPoll.h"
#include "editor/StagLnF.h"
#include "editor/WindowWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class SnurkProcessor;

class SnurkPanel : public juce::Component, public juce::Timer {
public:
    explicit SnurkPanel(SnurkProcessor& processor);
    ~SnurkPanel() override;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;

    // While the deep view is hidden: the about zone opens the about card, a
    // control jack pulls all its cables, a step jack plugs its trigger cable
    // into RESET IN or pulls it (left click) or opens its jack menu (right).
    void mouseDown(const juce::MouseEvent&) override;
    // Tab and Shift-Tab walk the header, then the plate's controls in
    // reading order (or the deep view's while it is shown), round and round;
    // Space presses the focused button. Ctrl+Z undoes, Ctrl+Shift+Z and
    // Ctrl+Y redo, wherever the focus is (a text field keeps them for its
    // own text). Any other key is left to the host.
    bool keyPressed(const juce::KeyPress&) override;

    // One tick, about every 33 ms (with the window's vertical blank, so
    // that it wakes the message thread no more often than the window system
    // does; a slow timer besides): repaints what changed since the tick
    // before, and nothing else. The lamps that went on or off, the clock
    // lamp and START / STOP from the published values; the veils, the jacks
    // and cables, the mode display and the texts that follow SYNK and RANGE
    // 5V from the parameters, whoever set them; the whole plate for a new
    // theme. Nothing is painted while the host hides the window; what
    // changed meanwhile is repainted once it shows again.
    void timerCallback() override;

    // The window may just have been hidden or shown: the next tick asks the
    // window system (it does so by itself every 250 ms).
    void windowShownOrHidden() { window.forget(); }

    // Sets every text of the plate in the current language.
    void applyLanguage();

    // Where the jacks are, for painting and for the mouse: step 1 ... 12, and
    // RESET IN, STEP IN, START/STOP IN (0 ... 2).
    static juce::Rectangle<float> stepJackBounds(int step);
    static juce::Rectangle<float> controlJackBounds(int index);

    // The control built from the control table under its key: a parameter
    // id ("a5", "speed", "destAB") or an action ("startStop", "presetBox",
    // "deep"), or the language button ("language"); nullptr for any other key.
    juce::Component* findControl(const juce::String& key) const;

    DeepPanel& deepView() { return deep; }
    AboutOverlay& aboutCard() { return about; }

private:
    // One control of the plate as built from its table row.
    struct Control {
        juce::String key;
        const layout::ControlRow* row = nullptr;
        int step = 0;              // 1 ... 12 for a step's control, 0 otherwise
        juce::Component* component = nullptr;
    };

    // The parameters the plate paints from, looked up once. Read by their
    // own values, which a parameter holds before it tells its listeners.
    using Parameter = juce::RangedAudioParameter;
    struct Values {
        Parameter* mode = nullptr;
        Parameter* reset = nullptr;
        Parameter* vaxelB = nullptr;
        Parameter* vaxelC = nullptr;
        Parameter* synk = nullptr;
        Parameter* range5 = nullptr;
        Parameter* panelColour = nullptr;   // deep row 32
        Parameter* wood = nullptr;          // deep row 33
        std::array<Parameter*, layout::kSteps> cable {};
        std::array<Parameter*, layout::kSteps> stepOn {};
    };

    // the next free knob, button and combo box while the controls are built
    struct Slots {
        size_t knob = 0, button = 0, combo = 0, history = 0;
    };
    Control build(const layout::ControlRow& row, int step, Slots& next);
    void setValueText(Knob& knob, layout::ValueText text);
    void wireActions();
    void captureTooltipSources();
    void collectKeyboardOrder();
    std::vector<juce::Component*> keyboardOrder();
    bool moveFocus(int direction);

    // the parameter write of the jacks: one host gesture; a missing id does
    // nothing. The jack clicks and the jack menu's choice make one edit each.
    void write(const juce::String& id, float value);
    void pullCables(int controlJack);
    void clickStepJack(int step);
    void openJackMenu(int step);
    void jackMenuChosen(int step, int resetWhenOpened, int result);

    // Listens to the parameters the plate paints from, on whichever thread
    // they change, and notes that one did: the tick reads them again only
    // then.
    struct ParameterWatch final : juce::AudioProcessorParameter::Listener {
        void parameterValueChanged(int, float) override { changed.store(true, std::memory_order_release); }
        void parameterGestureChanged(int, bool) override {}

        std::vector<Parameter*> followed;
        std::atomic<bool> changed { true };
    };

    void paintFixedArt(juce::Graphics& g);
    snurk::PlateValues readValues() const;
    // Compares what the plate shows with the sequencer and the parameters:
    // the plate paints what this last saw, and what changed waits in
    // `pending` to be repainted.
    void refresh();
    // START / STOP and the preset box follow the processor.
    void followButtons();
    // Refreshes and repaints what changed: the tick's work, and at once
    // after the plate's own writes.
    void follow();
    void onVerticalBlank();
    void repaintChanges(const snurk::PlateChanges& changes);

    // Undo and redo, and the buttons' state following the history: looked
    // at every tick, changed (and repainted) only when the history moved.
    // (false: there was nothing to undo or redo)
    bool undo();
    bool redo();
    void followHistory();
    bool historyKey(const juce::KeyPress& key);
    // The tooltip window exists while the mouse is over the plate and the
    // window is shown: its own timer and the desktop's mouse polling would
    // wake the message thread all the while otherwise.
    void followTooltips();

    void toggleDeepView();
    void showBank();
    void stepPreset(int direction);
    void fillPresetBox();
    void followPresetBox();
    static float valueOf(const Parameter* p);   // in its own range
    static int choiceOf(const Parameter* p);    // truncated, as choices are read
    static bool isOn(const Parameter* p);       // a switch: above 0.5

    SnurkProcessor& processor;
    juce::AudioProcessorValueTreeState& state;

    StagLnF lookAndFeel;
    DeepPanel deep;
    sprak::Knapp language;
    AboutOverlay about { "SNURK", "LT-70 STYLE ANALOG SEQUENCER" };

    // every knob, button and combo box of the control table, in the order built
    std::array<Knob, layout::countOf(layout::Widget::knob)> knobs;
    std::array<juce::TextButton, layout::countOf(layout::Widget::button)> buttons;
    std::array<juce::ComboBox, layout::countOf(layout::Widget::combo)> combos;
    std::array<HistoryButton, layout::countOf(layout::Widget::history)> historyButtons;
    std::array<Control, layout::kControlCount> controls;
    juce::TextButton* startStop = nullptr;
    juce::ComboBox* presetBox = nullptr;
    juce::Button* undoButton = nullptr;
    juce::Button* redoButton = nullptr;
    std::optional<uint32_t> seenEdits;   // the history's generation the buttons show, once they show one

    // (the knobs hold their own slider attachments)
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;

    std::unique_ptr<juce::TooltipWindow> tooltipWindow;   // a child while it exists
    std::map<juce::SettableTooltipClient*, juce::String> tooltipSources;   // the Swedish tooltips

    // what Tab walks through: the header, and the plate below it
    std::vector<juce::Component*> headerKeys, plateKeys;

    // The plate's combo boxes do not take arrow keys (the framework's box
    // would step its selection, and the preset box would apply a preset):
    // on the plate only knobs are nudged by keys.
    struct ArrowsStayOff final : juce::KeyListener {
        bool keyPressed(const juce::KeyPress& key, juce::Component*) override
        {
            const int code = key.getKeyCode();
            return code == juce::KeyPress::upKey || code == juce::KeyPress::downKey
                || code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
        }
    } arrowsStayOff;

    // The mouse anywhere on the plate, its children included: whether it is
    // over the plate (for the tooltip window), and a press or a turn of the
    // wheel, which ends the keyboard's focus mark.
    struct MouseWatch final : juce::MouseListener {
        explicit MouseWatch(SnurkPanel& p) : panel(p) {}
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override { panel.lookAndFeel.setFocusShown(false); }
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override
        {
            panel.lookAndFeel.setFocusShown(false);
        }
        SnurkPanel& panel;
        bool over = false;
    } mouseWatch { *this };

    Values values;
    ParameterWatch watch;
    snurk::PlateValues plateValues;
    snurk::PanelPoll poll;
    snurk::PlateChanges pending;   // found, not yet repainted
    ArtCache fixedArt, cables;
    WindowWatch window { layout::kWindowCheckInterval };
    bool seenHidden = false;       // the last tick found the window hidden
    double lastTick = 0.0;         // ms
    juce::VBlankAttachment verticalBlank { this, [this] { onVerticalBlank(); } };
    LiveCount<SnurkPanel> live;

    JUCE_DECLARE_NON_COPYABLE(SnurkPanel)
};
