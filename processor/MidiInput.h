#pragma once
// Incoming MIDI: the per-block log of notes the sequencer reacts to (MIDI
// STEG, KEY TRANSPOSE, held notes), note recording into the knobs, and
// controller learn. The audio thread only writes atomics; the message
// thread applies the parameter changes every 20 ms.

#include "processor/PanelSnapshot.h"
#include "processor/SharedState.h"

#include <cstdint>

namespace snurk {

// A log entry: sample offset in the high word, the note number for a note-on
// or (-1 - note) for a note-off in the low word.
inline int64_t logEntry(int sample, int noteValue) { return (int64_t(sample) << 32) | uint32_t(noteValue); }
inline int logSample(int64_t entry) { return int(entry >> 32); }
inline int logNote(int64_t entry) { return int(int32_t(uint32_t(entry & 0xffffffffu))); }

struct MidiInputOptions {
    bool heldNotes = false;     // deep row 19
    bool midiSteg = false;      // "midisteg"
    bool keyTranspose = false;  // "keyboard"
    int record = 0;             // deep row 25: 0 off, 1 A, 2 B, 3 C
};

// Reads one incoming event of a block of n samples: learn and pending
// controller values, recording, and the log (full at `capacity`).
void readIncomingEvent(const uint8_t* bytes, int size, int sample, int numSamples, const MidiInputOptions& options,
                       const DeepValues& deep, SharedState& shared, int64_t* log, int& count, int capacity);

// The message thread's way of writing a parameter as a host-notifying
// change (begin gesture, set, end gesture).
class ParameterWriter {
public:
    virtual ~ParameterWriter() = default;
    virtual int numParameters() const = 0;
    // value in the parameter's own range; snapped into the range
    virtual void setWithGesture(int index, float value) = 0;
    virtual void setNormalisedWithGesture(int index, float normalised) = 0;
    virtual float currentValue(int index) const = 0;
};

// Every 20 ms: learned controller values, then recorded notes.
void applyPendingControllers(SharedState& shared, ParameterWriter& writer);
void applyRecordedNotes(SharedState& shared, ParameterWriter& writer);

// The message-thread side of PANIC.
void panicFromPanel(SharedState& shared, ParameterWriter& writer);

// LEARN arms controller learn for a parameter; CLEAR removes its mappings.
void armLearn(SharedState& shared, int parameterIndex);
void clearLearn(SharedState& shared, int parameterIndex);

} // namespace snurk
