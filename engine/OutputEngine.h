#pragma once
// The per-sample engine that turns the running sequencer into MIDI: nine
// note slots with gates and ratchets, chords, trigger notes, portamento, and
// the controller, 14-bit, NRPN, extra-controller and pitch-bend outputs.

#include "engine/Mechanics.h"
#include "processor/MidiOutput.h"
#include "processor/PanelSnapshot.h"
#include "processor/StepClock.h"

#include <array>
#include <cstdint>

namespace snurk {

// Where the engine's messages go (the block loop's emitEvent).
class MidiWriter {
public:
    virtual ~MidiWriter() = default;
    virtual void write(uint8_t status, uint8_t data1, uint8_t data2, int sample) = 0;
};

struct NoteSlot {
    int note = -1;           // -1: free
    int channel = 1;
    int step = 0;
    int64_t gateLeft = 0;
    int64_t gateLength = 0;
    double interval = 0.0;
    double toNextRepeat = 0.0;
    int repeatsLeft = 0;
    int velocity = 0;
    bool sounding = false;
};

// Slot indices: outputs A, B, C, A+B, the TRIG note, the multiple trigger,
// then the three chord voices of row A.
enum SlotIndex { slotA = 0, slotB, slotC, slotAB, slotTrig, slotMulti, slotChord };
constexpr int kNoteSlots = 9;

class OutputEngine {
public:
    OutputEngine();

    // Per block: the deep values after memory and morph. Returns whether a row
    // that changes pitch mapping or MIDI routing changed.
    bool setDeepValues(const DeepValues& deep);
    const DeepValues& deep() const { return deepValues; }

    // The output reset (seed, counters, offsets, play flags, modulation, tempo).
    void reset();

    // No note held and nothing to refresh until a row moves again.
    bool idle() const;

    // How many of the coming samples (at most limit) are sure to send nothing
    // and to change the engine only by counting down, given that the clock
    // itself stays quiet; and those samples applied at once.
    int quietSamples(const StepClock& clock, const PanelSnapshot& panel, const OutputRouting& routing, int limit);
    void skipQuiet(int count, const OutputRouting& routing, bool gate);

    // Per block, once the configuration is known.
    void beginBlock(const PanelSnapshot& panel, const OutputRouting& routing);

    // One sample: advances the step clock and emits what the step produces.
    // Returns whether row A triggered.
    bool processSample(int sample, StepClock& clock, const PanelSnapshot& panel, const OutputRouting& routing,
                       const std::array<bool, 128>& heldNotes, MidiWriter& out);

    // Note-off for every sounding slot, bends centred, portamento off.
    void releaseAll(int sample, MidiWriter& out);

    // Notes of steps switched off, and TRIG notes whose TRIG was switched off.
    void releaseSwitchedOff(const PanelSnapshot& panel, const OutputRouting& routing, MidiWriter& out);

    // The overload guard's clean-up.
    void overloadCleanup(int sample, MidiWriter& out);

    const std::array<NoteSlot, kNoteSlots>& slots() const { return noteSlots; }
    MechanicsState& mechanics() { return mech; }
    const MechanicsState& mechanics() const { return mech; }

    // notes started per output (A, B, C, A+B, TRIG, multiple trigger, chord)
    std::array<int64_t, 7> notesStarted {};

private:
    struct NoteRequest {
        int slot;
        int note;
        int channel;
        int step;
        double length;       // samples of the step left after the trigger delay
        int velocity;
        int ratchets;
        bool trigger;
    };

    void noteStage(int sample, const StepClock& clock, const PanelSnapshot& panel, const OutputRouting& routing,
                   const std::array<bool, 128>& heldNotes, bool rowATriggered, int64_t maxLength, int kA, int kB,
                   int kC, MidiWriter& out);
    void startNote(const NoteRequest& r, const PanelSnapshot& panel, int64_t maxLength, double sampleRate,
                   int sample, MidiWriter& out);
    void portamento(int kA, MidiWriter& out, int sample);
    void controllerRefresh(int sample, const StepClock& clock, const PanelSnapshot& panel,
                           const OutputRouting& routing, bool gate, int kA, int kB, int kC, MidiWriter& out);
    int occupiedSlots() const;
    int64_t longestNoteNow(const StepClock& clock, const PanelSnapshot& panel);
    void freeSlot(int i, int sample, MidiWriter& out);
    // note-offs for every held slot, bends centred, portamento off
    void silence(int sample, MidiWriter& out);
    int channelFor(int output, int step, const OutputRouting& routing) const;

    std::array<NoteSlot, kNoteSlots> noteSlots {};
    DeepValues deepValues;
    MechanicsState mech;

    std::array<bool, 16> bent {};
    std::array<int, kNumOutputs> lastValue {};
    std::array<int, kNumOutputs> lastChannel {};
    int portamentoChannel = -1;
    int portamentoValue = -1;
    int portamentoTarget = 0;                  // per block
    bool portamentoWanted = true;
    std::array<int, kSteps> portamentoChannels {};
    int refreshCounter = 0;
    // The last controller refresh used inputs that stay as they are until a
    // row moves or the block's settings change (no glide, no cold-start
    // drift), so the periodic refreshes until then send nothing.
    bool refreshSettled = false;
    struct LongestInputs {
        double increment = -1.0;
        double delay = -1.0;
        bool grid = false;
        int percent = -1;
    } longestFor;
    int64_t longestNote = 0;
    bool lastGate = false;
    bool outputsActive = false;
};

} // namespace snurk
