/*
 * Sorts incoming three-byte messages into shared atomics and a note log, and later turns what the
 * atomics hold into parameter writes. Reading an event leaves controller values and recorded notes
 * in pending slots, where -1 means empty. The two apply functions empty each slot with an exchange
 * and write through the ParameterWriter. A slot holds just the latest value, so several messages
 * for it between two passes end in one write.
 */
#include "processor/MidiInput.h"

#include "engine/DeepTable.h"
#include "processor/ParameterCatalogue.h"

#include <algorithm>

namespace snurk {

void readIncomingEvent(const uint8_t* bytes, int size, int sample, int numSamples, const MidiInputOptions& options,
                       const DeepValues& deep, SharedState& shared, int64_t* log, int& count, int capacity)
{
    if (size != 3 || sample < 0 || sample >= numSamples)
        return;
    const uint8_t type = bytes[0] & 0xF0;
    const int data1 = bytes[1] & 0x7F;
    const int data2 = bytes[2] & 0x7F;

    if (type == 0xB0) {
        // The exchange disarms learning in the same step, so one controller message uses it up.
        // That message also goes on to the check below, and its value moves the newly mapped
        // parameter.
        const int target = shared.learnTarget.exchange(-1);
        if (target >= 0) {
            shared.ccMap[size_t(data1)].store(target);
            shared.lastLearnedCc.store(data1);
        }
        if (shared.ccMap[size_t(data1)].load() >= 0)
            shared.ccPending[size_t(data1)].store(data2);
        return;
    }

    // A note-on with velocity 0 is a note-off by the MIDI standard.
    const bool noteOn = type == 0x90 && data2 > 0;
    const bool noteOff = type == 0x80 || (type == 0x90 && data2 == 0);
    if (noteOn) {
        if (options.record >= 1 && options.record <= 3) {
            // The unsigned remainder keeps the step in 0 ... 11 even for a negative count; count
            // 12 comes back to step 0.
            const int i = int(uint32_t(shared.recordCounter.fetch_add(1)) % 12u);
            // A locked step drops its note but has still used up a count. The slots lie in three
            // blocks of 12: record 2 with step 3 gives slot 15.
            if (deep[size_t(deep::lock + i)] == 0)
                shared.recordPending[size_t((options.record - 1) * 12 + i)].store(options.record == 3 ? data2 : data1);
        }
        if ((options.heldNotes || options.midiSteg || options.keyTranspose) && count < capacity)
            log[count++] = logEntry(sample, data1);
    } else if (noteOff) {
        if (options.heldNotes && count < capacity)
            log[count++] = logEntry(sample, -1 - data1);
    }
}

void applyPendingControllers(SharedState& shared, ParameterWriter& writer)
{
    for (size_t c = 0; c < shared.ccPending.size(); ++c) {
        const int v = shared.ccPending[c].exchange(-1);
        if (v < 0)
            continue;
        // The mapping is looked up now, not when the value came in, so a value whose mapping was
        // cleared in between is dropped.
        const int index = shared.ccMap[c].load();
        if (index >= 0 && index < writer.numParameters())
            writer.setNormalisedWithGesture(index, float(v) / 127.0f);
    }
}

void applyRecordedNotes(SharedState& shared, ParameterWriter& writer)
{
    for (int i = 0; i < 36; ++i) {
        const int x = shared.recordPending[size_t(i)].exchange(-1);
        if (x < 0)
            continue;
        float knob;
        if (i < 24) {
            const float grund = writer.currentValue(pGrund);
            const float span = switchOn(writer.currentValue(pRange5)) ? 120.0f : 24.0f;
            // The middle of the knob stands for grund: with grund 48 and a span of 24, note 54
            // gives 6 / 24 + 0.5 = 0.75. Note 72 gives 1.5, which the clamp below brings to 1.
            knob = (float(x) - grund) / span + 0.5f;
        } else {
            knob = float(x) / 127.0f;
        }
        const StepField row = i < 12 ? stepA : (i < 24 ? stepB : stepC);
        writer.setWithGesture(stepParam(i % 12, row), std::clamp(knob, 0.0f, 1.0f));
    }
}

void panicFromPanel(SharedState& shared, ParameterWriter& writer)
{
    shared.panicRequest.store(1);
    // Values still waiting would otherwise be written by the next pass, after the panic.
    for (auto& v : shared.ccPending)
        v.store(-1);
    // the mechanics, the variation amount, recording, KALLSTART and KRYP off
    constexpr int rows[] = { deep::mutation, deep::contact, deep::inertia, deep::wear, deep::magnet, deep::bleed,
                             deep::fracture, deep::flywheel, deep::recall, deep::variation, deep::record };
    for (int row : rows)
        writer.setWithGesture(deepParam(row), 0.0f);
    writer.setWithGesture(pKall, 0.0f);
    writer.setWithGesture(pKryp, 0.0f);
    for (auto& v : shared.recordPending)
        v.store(-1);
    shared.learnTarget.store(-1);
    shared.recordCounter.store(0);
}

void armLearn(SharedState& shared, int parameterIndex)
{
    shared.learnTarget.store(parameterIndex);
}

void clearLearn(SharedState& shared, int parameterIndex)
{
    shared.learnTarget.store(-1);
    for (auto& entry : shared.ccMap) {
        int expected = parameterIndex;
        // A failed exchange overwrites expected with the entry's value, so it is set anew for each
        // entry.
        entry.compare_exchange_strong(expected, -1);
    }
}

} // namespace snurk
