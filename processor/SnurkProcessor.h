#pragma once
// The audio processor the host (or the standalone wrapper) creates: owns every
// parameter, all sequencer state and the block loop.

#include "processor/BlockLoop.h"
#include "processor/EditHistory.h"
#include "processor/PanelSnapshot.h"
#include "processor/SharedState.h"
#include "engine/SnurkPorts.h"
#include "presets/NavMap.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class SnurkProcessor : public juce::AudioProcessor, private juce::Timer {
public:
    SnurkProcessor();
    ~SnurkProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // the editor's scale factor, saved with the state as "skala"
    static constexpr double kDefaultEditorScale = 0.85;
    double getEditorScale() const;
    void setEditorScale(double scale);

    // Writes factory preset `index` (0 ... 1023) into the parameters as host
    // changes and tells the host the program changed (the panel's choice);
    // any other index changes nothing.
    void applyFactoryPreset(int index);

    // The MEMORY page: Store (with the loop the RESET cable makes, or a given
    // length 1 ... 12) and recall of a slot (0 ... 7) onto the panel.
    void storeSlot(int slot);
    void storeSlot(int slot, int length);
    void recallSlotToPanel(int slot);

    // PANIC from the panel; LEARN and CLEAR of the deep panel's MIDI page
    void panic();
    // A SLUMP button (row: snurk::RandomRow) writes a new pattern, one host
    // gesture per parameter, leaving locked steps alone; the generator starts
    // from the system's random numbers, or from `seed`.
    void randomisePattern(int row);
    void randomisePattern(int row, uint32_t seed);
    void learnParameter(int hostIndex);
    void clearLearnedParameter(int hostIndex);

    // Writes what was played (the newest 32768 messages) to a new
    // "SNURK.mid" / "SNURK (2).mid" ... in the temporary folder; returns the
    // file, or File() when there was nothing to write or writing failed.
    juce::File exportClip();

    // What the 20 ms timer does: learned controller values and recorded notes,
    // then the clock ports. While none of that can have anything to do (no
    // controller learned or being learned, no recording, the clock rows off
    // and no port open) the timer only looks every 200 ms whether that is
    // still so: an idle instrument does not wake the host's interface thread
    // fifty times a second.
    void timerTick();
    void applyPendingInput();
    static constexpr int kTimerMs = 20, kIdleTimerMs = 200;
    int timerIntervalMs() const { return getTimerInterval(); }

    // Restores a state as setStateInformation does, without forgetting the
    // edit history: a bank entry the user loads is an edit of its own.
    void restoreState(const void* data, int sizeInBytes);

    // Undo and redo of the editor's edits; it lives as long as the processor,
    // so closing and opening the editor keeps it. A change gesture begun on
    // the message thread (a knob drag, a click, a choice: the controls'
    // attachments make one) is an edit; so is each of the operations above
    // that the panel calls. What the host does, learned controllers and
    // recorded notes, and undo and redo themselves are not recorded.
    snurk::EditHistory& edits() { return history; }
    // Ends the gestures the editor's controls left open (a window closed in
    // the middle of a drag): the host and the history see them end.
    void endOpenGestures();

    juce::AudioProcessorValueTreeState& parameters() { return apvts; }
    SnurkPorts& clockPorts() { return ports; }
    snurk::SharedState& shared() { return sharedState; }
    const snurk::BlockLoop& blockLoop() const { return loop; }

    // the last factory preset applied, -1 for none; the host may apply one on
    // its own thread while the panel reads it
    std::atomic<int> currentPresetIndex { -1 };

private:
    // the preset's values alone: what a program chosen by the host writes
    void writeFactoryPreset(int index);
    void timerCallback() override;
    // Opens the default MIDI devices while "Clock in" / "Clock out" are on and
    // closes them when switched off; a device that is missing is looked for
    // again every two seconds, not on every tick.
    void updateClockPorts();
    // whether the timer has anything it may have to do at its full rate
    bool timerHasWork() const;
    // a deep row that is a switch or a choice is on (not 0)
    bool deepRowOn(int row) const;
    int inputRetryMs = 0, outputRetryMs = 0;

    // Moves the parameter generation on after every parameter change. A
    // processor listener hears of a change after the parameters' own
    // listeners, the value tree's among them, have stored the new value.
    struct ParameterWatch final : juce::AudioProcessorListener {
        explicit ParameterWatch(snurk::SharedState& s) : shared(s) {}
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override
        {
            shared.parameterGeneration.fetch_add(1, std::memory_order_release);
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        snurk::SharedState& shared;
    };

    // What the edit history reads and writes back: the parameters through
    // host gestures, the current preset, the memory slots and the controller
    // map, as one bulk write.
    struct EditRecorder final : snurk::EditTarget {
        explicit EditRecorder(SnurkProcessor& p) : processor(p) {}
        void capture(snurk::InstrumentPicture& picture) override;
        void restore(const snurk::EditStep& step, bool before) override;
        SnurkProcessor& processor;
    };

    // Turns the change gestures of the editor's controls into edits: one
    // gesture, or overlapping ones, make one edit. Gestures on other threads
    // and those of the processor's own writers are left out.
    struct GestureRecorder final : juce::AudioProcessorParameter::Listener {
        explicit GestureRecorder(snurk::EditHistory& h) : history(h) {}
        void parameterValueChanged(int index, float) override;
        void parameterGestureChanged(int index, bool starting) override;
        // a change on the message thread, not the processor's own
        bool editorsTurn() const;
        // the history and every gesture it had open are forgotten
        void forget();
        snurk::EditHistory& history;
        std::array<std::atomic<bool>, snurk::kNumParams> open {};
        std::atomic<int> quiet { 0 };   // > 0 while the processor writes on its own account
    };
    // The processor writing parameters on its own account (the host's program,
    // learned controllers, undo): its gestures are not edits.
    struct OwnWrites {
        explicit OwnWrites(GestureRecorder& r) : recorder(r) { ++recorder.quiet; }
        ~OwnWrites() { --recorder.quiet; }
        GestureRecorder& recorder;
    };

    juce::AudioProcessorValueTreeState apvts;
    snurk::SharedState sharedState;
    ParameterWatch parameterWatch { sharedState };
    SnurkPorts ports { sharedState.ports };
    snurk::RawParameters rawValues {};
    snurk::BlockLoop loop;
    juce::MidiBuffer spareMidiBuffer;
    snurk::NavMap navLink;
    EditRecorder editRecorder { *this };
    snurk::EditHistory history { editRecorder };
    GestureRecorder gestures { history };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SnurkProcessor)
};
