/*
 * Turns the step clock into MIDI, one sample at a time. processSample advances the clock, ends or
 * repeats the notes held in the slots, runs the per-step update when row A triggers, and then
 * sends portamento, notes and controllers in that order. beginBlock works out the portamento
 * settings that the samples of a block rely on, so it has to run before them. quietSamples and
 * skipQuiet are a pair: the first tells how many samples would send nothing, the second brings the
 * counters to where that many single steps would have left them. Any change to the counting in
 * processSample has to be matched in both.
 */
#include "engine/OutputEngine.h"

#include "engine/DeepTable.h"
#include "engine/Pitch.h"
#include "engine/Rounding.h"
#include "engine/StepTiming.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace snurk {
namespace {

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Channels run from 1 to 16 here and from 0 to 15 in the status byte, so a note-on for channel 10
// is 0x99.
inline uint8_t noteOnStatus(int channel) { return uint8_t(0x90 + channel - 1); }
inline uint8_t noteOffStatus(int channel) { return uint8_t(0x80 + channel - 1); }
inline uint8_t controllerStatus(int channel) { return uint8_t(0xB0 + channel - 1); }
inline uint8_t bendStatus(int channel) { return uint8_t(0xE0 + channel - 1); }

// Deep rows whose change alters note mapping or MIDI routing: scale, tonic,
// chord, held notes, microtuning, step and output channels, custom scale,
// cents, extra controllers, formats, NRPN numbers, "A notes only".
bool pitchOrRoutingRow(int row)
{
    // The test leans on the order of the deep table: rows 82 to 133 lie together, from the step
    // channels to the NRPN numbers. A row added inside that span counts as routing too.
    return (row >= deep::scale && row <= deep::microtuning) || (row >= deep::stepChannel && row < deep::chainLink)
        || row == deep::aNotesOnly;
}

} // namespace

OutputEngine::OutputEngine() : deepValues(defaultDeepValues())
{
    // -1 is no value a controller can take, so the first refresh sends each output that is routed
    // to one.
    lastValue.fill(-1);
    lastChannel.fill(-1);
    reset();
}

bool OutputEngine::setDeepValues(const DeepValues& deep)
{
    if (std::memcmp(deep.data(), deepValues.data(), sizeof(int) * deep.size()) == 0)
        return false;
    // True is returned just for rows that alter pitch or routing; other changes are stored and
    // reported as false. Notes already sounding keep the pitch and channel stored in their slot,
    // so their note-offs still match.
    bool changed = false;
    for (int row = 0; row < kNumDeepParams && !changed; ++row)
        changed = deepValues[size_t(row)] != deep[size_t(row)] && pitchOrRoutingRow(row);
    deepValues = deep;
    return changed;
}

void OutputEngine::reset()
{
    // Slots, bends and portamento are not touched here; releaseAll or silence ends those.
    mech.reset(deepValues[deep::seed]);
}

int OutputEngine::channelFor(int output, int step, const OutputRouting& routing) const
{
    // The step's own channel wins over the output's, and that over the general one; 0 means no
    // choice at that level. With step 3, output 5 and general 1, the note goes to channel 3.
    const int perStep = deepValues[size_t(deep::stepChannel + knobOf(step))];
    if (perStep > 0)
        return std::min(perStep, 16);
    const int perOutput = deepValues[size_t(deep::outChannel + output)];
    if (perOutput > 0)
        return std::min(perOutput, 16);
    return routing.channel;
}

void OutputEngine::freeSlot(int i, int sample, MidiWriter& out)
{
    NoteSlot& n = noteSlots[size_t(i)];
    // Between two repeats a slot is occupied but silent, and its note-off has already gone out.
    // Clearing the slot also drops the repeats that were left.
    if (n.note >= 0 && n.sounding)
        out.write(noteOffStatus(n.channel), uint8_t(n.note), 0, sample);
    n = NoteSlot {};
}

void OutputEngine::silence(int sample, MidiWriter& out)
{
    for (int i = 0; i < kNoteSlots; ++i)
        if (noteSlots[size_t(i)].note >= 0)
            freeSlot(i, sample, out);
    for (int ch = 0; ch < 16; ++ch) {
        if (bent[size_t(ch)]) {
            // Data bytes 0 and 64 make 64 * 128 = 8192, the centre of the bend range. Just the
            // channels this engine has bent are touched.
            out.write(bendStatus(ch + 1), 0, 64, sample);
            bent[size_t(ch)] = false;
        }
    }
    if (portamentoValue > 0 && portamentoChannel >= 1)
        out.write(controllerStatus(portamentoChannel), 65, 0, sample);
    // -1 differs from each possible target (0 to 127), so portamento is sent afresh if a note
    // output wants it.
    portamentoValue = -1;
    // the receiver was re-centred: every value goes out again when rows move
    lastValue.fill(-1);
    // Without this, quietSamples could go on skipping the refresh that has to resend the values.
    refreshSettled = false;
}

void OutputEngine::releaseAll(int sample, MidiWriter& out)
{
    silence(sample, out);
    // Holds back further output until a row moves again, and with the slots empty makes idle()
    // true.
    outputsActive = false;
}

void OutputEngine::overloadCleanup(int sample, MidiWriter& out)
{
    silence(sample, out);
    // Unlike releaseAll this leaves outputsActive alone, so output goes on at the next sample.
    // With the channel forgotten, portamento sees a change of channel and sends its settings
    // again.
    portamentoChannel = -1;
}

void OutputEngine::releaseSwitchedOff(const PanelSnapshot& panel, const OutputRouting& routing, MidiWriter& out)
{
    for (int i = 0; i < kNoteSlots; ++i) {
        const NoteSlot& n = noteSlots[size_t(i)];
        if (n.note < 0)
            continue;
        const int k = knobOf(n.step);
        // The slot remembers the step it was started on, so a note ends when that step is switched
        // off, even if the sequence has moved on. Trigger notes also follow their own switch per
        // step.
        if (!panel.stepOn[size_t(k)] || (i == slotTrig && !routing.trigger[size_t(k)]))
            freeSlot(i, 0, out);
    }
}

bool OutputEngine::processSample(int sample, StepClock& clock, const PanelSnapshot& panel,
                                 const OutputRouting& routing, const std::array<bool, 128>& heldNotes,
                                 MidiWriter& out)
{
    // 1, 2: advance the step engine; a run that ended releases everything
    const bool wasRunning = clock.running;
    const bool trigger = advanceSample(clock, panel);
    // Checked against the state before the advance, so the release happens once, on the sample
    // where the run ends.
    if (wasRunning && !clock.running) {
        releaseAll(sample, out);
        return trigger;
    }
    // While muted the clock still advances, but gates, repeats and the per-step update stand
    // still.
    if (routing.muted)
        return trigger;

    // 4: the longest note under the DAW grid
    auto longest = [&] { return longestNoteNow(clock, panel); };

    // 5: slot housekeeping, gates and repeats
    for (int i = 0; i < kNoteSlots; ++i) {
        NoteSlot& n = noteSlots[size_t(i)];
        if (n.note < 0)
            continue;
        if (n.sounding) {
            --n.gateLeft;
            // gateLength - gateLeft is the time sounded so far. startNote already caps the gate,
            // but the limit can shrink while the note sounds: a gate of 1000 with a limit now at
            // 600 ends after 600 samples.
            if (n.gateLeft <= 0 || n.gateLength - n.gateLeft >= longest()) {
                out.write(noteOffStatus(n.channel), uint8_t(n.note), 0, sample);
                n.sounding = false;
                if (n.repeatsLeft <= 0) {
                    n = NoteSlot {};
                    continue;
                }
            }
        }
        bool moves;
        if (i == slotB)
            moves = clock.newB;
        else if (i == slotC)
            moves = clock.newC;
        else if (i == slotAB) {
            // A+B fires on row A as well as row B; on a row-A trigger the note stage replaces its
            // note, so no repeat may start here.
            if (trigger)
                continue;
            moves = clock.newB;
        } else
            moves = trigger;

        // When the output moves, its old repeats are not played: the note stage frees the slot
        // within the same sample.
        if (!moves && n.repeatsLeft > 0) {
            n.toNextRepeat -= 1.0;
            // The small tolerance absorbs rounding. Adding the interval to what is left, instead
            // of setting it, keeps fractions from piling up: an interval of 100.5 repeats after
            // 101, 201 and 302 samples.
            if (n.toNextRepeat <= 1e-8) {
                if (n.sounding)
                    out.write(noteOffStatus(n.channel), uint8_t(n.note), 0, sample);
                out.write(noteOnStatus(n.channel), uint8_t(n.note), uint8_t(n.velocity), sample);
                --n.repeatsLeft;
                n.gateLeft = n.gateLength;
                n.sounding = true;
                n.toNextRepeat += n.interval;
            }
        }
    }

    // 6: nothing is sent until a row first moves
    if (trigger || clock.newB || clock.newC)
        outputsActive = true;
    if (!outputsActive)
        return trigger;

    // 7: the step each output stands on
    const int kA = knobOf(clock.step);
    // A row with gear 0 stands on row A's step, and so does row B in the modes where isRow24
    // holds.
    const int kB = (panel.gearB != 0 && !isRow24(panel.mode)) ? knobOf(clock.posB) : kA;
    const int kC = panel.gearC != 0 ? knobOf(clock.posC) : kA;

    // 8: the per-step update on row A's step
    if (trigger) {
        const float range = panel.range5 ? 5.0f : 1.0f;
        StepValues v;
        // Maps the range onto 0 to 1 around its middle: with the 5 V range, +2.5 V becomes 0.75.
        v.a = clamp01(rowAVoltage(panel, clock, clock.step) / (2.0f * range) + 0.5f);
        v.b = clamp01(rowBVoltage(panel, clock) / (2.0f * range) + 0.5f);
        v.c = clamp01(clock.outC / 5.0f);
        v.gate = clock.gateLeft > 0;
        perStepUpdate(mech, deepValues, panel, kA, v);
        // Has to come before the note stage, which derives note lengths from clock.increment; the
        // step's own tempo then applies to its own notes.
        clock.rateMultiplier = mech.tempoFactor;
        updateIncrement(clock, panel);
    }

    // 9: portamento, every sample (a message only when something changed)
    if (portamentoChannels[size_t(kA)] != portamentoChannel
        || (portamentoTarget != portamentoValue && (portamentoValue > 0 || portamentoWanted)))
        portamento(kA, out, sample);

    // 10: the note stage
    const bool noteStage = trigger || clock.newB || clock.newC;
    if (noteStage)
        this->noteStage(sample, clock, panel, routing, heldNotes, trigger, longest(), kA, kB, kC, out);

    // 11: controllers
    ++refreshCounter;
    const bool gate = clock.gateLeft > 0;
    const bool gateChanged = gate != lastGate;
    lastGate = gate;
    // A refresh comes every 64 samples at the latest, at once when a row moves, and on a gate edge
    // when row C follows the gate.
    if (refreshCounter > 63 || noteStage || (routing.gateC && gateChanged))
        controllerRefresh(sample, clock, panel, routing, gate, kA, kB, kC, out);
    return trigger;
}

int64_t OutputEngine::longestNoteNow(const StepClock& clock, const PanelSnapshot& panel)
{
    // worked out again only when its inputs change
    const int percent = deepValues[deep::maxNotePercent];
    // Exact comparison is enough here, as the result is a function of these four inputs. Another
    // input to maxNoteLength would have to join longestFor, or a stale limit would be kept.
    if (clock.increment != longestFor.increment || clock.triggerDelay != longestFor.delay
        || panel.grid != longestFor.grid || percent != longestFor.percent) {
        longestFor = { clock.increment, clock.triggerDelay, panel.grid, percent };
        longestNote = maxNoteLength(panel.grid, percent, clock.triggerDelay, clock.increment);
    }
    return longestNote;
}

int OutputEngine::quietSamples(const StepClock& clock, const PanelSnapshot& panel, const OutputRouting& routing,
                               int limit)
{
    // The result covers gates, repeats, the refresh and portamento. Row moves and gate edges are
    // not looked for, so limit has to stop short of them.
    if (routing.muted)
        return limit;   // the engine does nothing after the clock while muted
    int64_t k = limit;
    const int64_t longestNote = longestNoteNow(clock, panel);
    for (const NoteSlot& n : noteSlots) {
        if (n.note < 0)
            continue;
        if (n.sounding) {
            // With gateLeft at 5 the note-off falls on the fifth sample, which leaves 4 quiet
            // ones. The limit below and the repeats count the same way: a repeat due in 3.2
            // samples sounds on the fourth, after 3.
            k = std::min(k, n.gateLeft - 1);
            if (longestNote != kUnlimitedNote)
                k = std::min(k, longestNote - (n.gateLength - n.gateLeft) - 1);
        }
        if (n.repeatsLeft > 0)
            k = std::min(k, n.toNextRepeat - 1e-8 > 0.0 ? int64_t(std::ceil(n.toNextRepeat - 1e-8)) - 1 : 0);
    }
    if (outputsActive) {
        // Once settled, a periodic refresh would find the same values and send nothing, so it need
        // not interrupt the quiet stretch.
        if (!refreshSettled)
            k = std::min<int64_t>(k, 63 - refreshCounter);
        const int kA = knobOf(clock.step);
        // The same test as in processSample and portamento; if the three differ, a message could
        // be skipped or the quiet stretch cut to 0 for no reason.
        const bool portamentoQuiet = portamentoChannels[size_t(kA)] == portamentoChannel
            && !(portamentoTarget != portamentoValue && (portamentoValue > 0 || portamentoWanted));
        if (!portamentoQuiet)
            k = 0;
    }
    return int(std::max<int64_t>(0, k));
}

void OutputEngine::skipQuiet(int count, const OutputRouting& routing, bool gate)
{
    // count must not exceed what quietSamples returned for the same state, since nothing is sent
    // here and a note-off passed over would come late.
    if (routing.muted)
        return;
    for (NoteSlot& n : noteSlots) {
        if (n.note < 0)
            continue;
        if (n.sounding)
            n.gateLeft -= count;
        if (n.repeatsLeft > 0)
            n.toNextRepeat -= double(count);   // exact: each single step of 1 was exact
    }
    if (outputsActive) {
        // a counter past 63 refreshes (to no effect, when settled) and starts again
        refreshCounter = (refreshCounter + count) % 64;
        // Stored so that the next processSample compares with the gate as it stood at the end of
        // the skip.
        lastGate = gate;
    }
}

int OutputEngine::occupiedSlots() const
{
    int count = 0;
    // A slot waiting silently for its next repeat counts as occupied too.
    for (const NoteSlot& n : noteSlots)
        count += n.note >= 0 ? 1 : 0;
    return count;
}

bool OutputEngine::idle() const
{
    return !outputsActive && occupiedSlots() == 0;
}

void OutputEngine::beginBlock(const PanelSnapshot& panel, const OutputRouting& routing)
{
    // Settings may have changed since the last block, so the next periodic refresh has to be
    // worked out again.
    refreshSettled = false;
    // what portamento sends depends only on per-block settings and the step
    const bool aNotes = routing.destination[rowA] == destNote;
    const bool bNotes = routing.destination[rowB] == destNote;
    // Row A's glide wins when both rows send notes. A glide of 0.5 gives 63.5, rounded to 64.
    const float glide = aNotes ? panel.portA : (bNotes ? panel.portB : 0.0f);
    portamentoTarget = int(roundHalfAway(127.0 * double(clamp01(glide))));
    portamentoWanted = aNotes || bNotes;
    for (int k = 0; k < kSteps; ++k) {
        int channel = deepValues[size_t(deep::stepChannel + k)];
        // Same order of choice as channelFor, looked up under row A if it sends notes and else
        // under row B. Done here for all steps, so the check at each sample is a plain comparison.
        if (channel == 0)
            channel = deepValues[size_t(deep::outChannel + (aNotes ? rowA : rowB))];
        if (channel == 0)
            channel = routing.channel;
        portamentoChannels[size_t(k)] = std::clamp(channel, 1, 16);
    }
}

void OutputEngine::portamento(int kA, MidiWriter& out, int sample)
{
    const int p = portamentoTarget;
    const int channel = portamentoChannels[size_t(kA)];
    if (channel != portamentoChannel) {
        // Portamento is switched off on the channel being left, or it would stay on there. The
        // value of -1 then makes the new channel get its own messages.
        if (portamentoValue > 0 && portamentoChannel >= 1)
            out.write(controllerStatus(portamentoChannel), 65, 0, sample);
        portamentoChannel = channel;
        portamentoValue = -1;
    }
    // If no row sends notes any more, a nonzero portamento still has to be switched off, but a
    // fresh 0 need not be sent.
    if (p != portamentoValue && (portamentoValue > 0 || portamentoWanted)) {
        portamentoValue = p;
        out.write(controllerStatus(channel), 5, uint8_t(p), sample);
        out.write(controllerStatus(channel), 65, p > 0 ? 127 : 0, sample);
    }
}

void OutputEngine::noteStage(int sample, const StepClock& clock, const PanelSnapshot& panel,
                             const OutputRouting& routing, const std::array<bool, 128>& heldNotes,
                             bool rowATriggered, int64_t maxLength, int kA, int kB, int kC, MidiWriter& out)
{
    const float range = panel.range5 ? 5.0f : 1.0f;
    const float fine = panel.fine ? 1.0f / 12.0f : 1.0f;
    // Both arrays are indexed by slot: A, B, C, A+B, trigger, multi-trigger. The first four are
    // also the output numbers that index the routing.
    const int steps[6] = { kA, kB, kC, kA, kA, kA };
    const bool fires[6] = { rowATriggered, clock.newB, clock.newC, rowATriggered || clock.newB, rowATriggered, rowATriggered };

    // the step values, without glide
    const float a = rowAVoltage(panel, clock, clock.step);
    const float b = rowBVoltage(panel, clock);
    const float c = clock.outC;

    // velocity: the last output in A, B, C, A+B order set to Velocity wins
    long velocity = 100;
    // With fine on, row B counts a twelfth in the sum, and the divisor shrinks to match, so A+B
    // still spans 0 to 1.
    const float normalised[4] = { a / (2.0f * range) + 0.5f, b / (2.0f * range) + 0.5f, c / 5.0f,
                                  (b * fine + a) / ((fine + 1.0f) * 2.0f * range) + 0.5f };
    for (int o = 0; o < kNumOutputs; ++o)
        if (routing.destination[size_t(o)] == destVelocity)
            velocity = 1 + long(roundHalfAway(126.0 * double(clamp01(normalised[o]))));
    double scaled = (100.0 * double(mech.modulation[modVelocity]) + double(velocity)) * double(routing.level);
    if (mech.variation == varBuild)
        scaled *= double(kA) * 0.5 / 11.0 + 0.5;
    // The lower bound is 1 because a note-on with velocity 0 means note-off in MIDI.
    const int noteVelocity = int(std::clamp<int64_t>(roundHalfAway(std::clamp(scaled, -1000.0, 1000.0)), 1, 127));

    const float driftA = coldStartDrift(panel.coldStart, clock.elapsed(), 0);
    const float driftB = coldStartDrift(panel.coldStart, clock.elapsed(), 1);

    // release every slot whose output fires (the chord voices go with A)
    for (int i = 0; i < kNoteSlots; ++i) {
        const int output = i >= slotChord ? slotA : i;
        // Done before the step switches and play flags are looked at, so a silent step still ends
        // the note before it.
        if (fires[output] && noteSlots[size_t(i)].note >= 0)
            freeSlot(i, sample, out);
    }

    // A step lasts 1 / increment samples, less the part lost to the trigger delay: 0.0001 and 0.1
    // give 9000 samples.
    const double length = (1.0 - clock.triggerDelay) / clock.increment;
    const float volts[4] = { a + driftA, b + driftB, c, (b + driftB) * fine + a + driftA };

    for (int i = 0; i < 6; ++i) {
        const int k = steps[i];
        if (!fires[i] || !panel.stepOn[size_t(k)] || !mech.playFlags[size_t(k)])
            continue;
        if (i < 4 && routing.destination[size_t(i)] != destNote)
            continue;
        if (i == slotTrig && !routing.trigger[size_t(kA)])
            continue;
        if (i == slotMulti && !routing.multiTrigger)
            continue;

        NoteRequest r {};
        r.slot = i;
        r.step = k;
        r.trigger = i == slotTrig;
        r.velocity = i >= slotTrig ? 110 : noteVelocity;
        // mech.ratchet includes modulation and bounce but was worked out for row A's step; an
        // output standing on another step uses the plain setting.
        r.ratchets = k == kA ? mech.ratchet : std::clamp(deepValues[size_t(deep::ratchet + k)], 1, 8);
        r.length = length;
        if (i == slotB && !isRow24(panel.mode))
            r.length /= gearRatio(panel.gearB);
        if (i == slotC)
            r.length /= gearRatio(panel.gearC);

        if (i < 4) {
            // With Wear on, each pitched note takes a draw here, so the order of this loop is part
            // of what a seed plays.
            const double f = wearAndMagnet(mech, deepValues, floatNote(volts[i], mech.mutation[size_t(k)], routing.root), routing.root);
            r.note = finalNote(f, mech.modulation[modPitch], deepValues, heldNotes);
            r.channel = channelFor(i, k, routing);
            if (deepValues[deep::microtuning] > 0) {
                const int bend = microtuningBend(r.note, deepValues);
                // Sent ahead of the note-on so that the note starts in tune. The offset of 8192
                // leaves the low seven bits alone: a bend of 1000 gives the bytes 104 and 71.
                out.write(bendStatus(r.channel), uint8_t(bend & 127), uint8_t((bend + 8192) >> 7), sample);
                bent[size_t(r.channel - 1)] = true;
            }
        } else if (i == slotTrig) {
            r.note = routing.triggerNote + kA;
            r.channel = routing.triggerChannel;
        } else {
            r.note = routing.multiTriggerNote;
            r.channel = routing.triggerChannel;
        }
        startNote(r, panel, maxLength, clock.sampleRate, sample, out);

        // startNote drops a pitch outside 0 to 127 and leaves the slot empty; the chord is then
        // left out too.
        if (i == slotA && noteSlots[slotA].note >= 0) {
            const auto& chord = kChords[std::clamp(deepValues[deep::chordA], 0, 6)];
            for (int pos = 0; pos < 3; ++pos) {
                if (chord[size_t(pos)] == 0)
                    continue;
                NoteRequest voice = r;
                voice.slot = slotChord + pos;
                voice.note = r.note + chord[size_t(pos)];
                if (voice.note >= 128)
                    continue;
                startNote(voice, panel, maxLength, clock.sampleRate, sample, out);
            }
        }
    }
}

void OutputEngine::startNote(const NoteRequest& r, const PanelSnapshot& panel, int64_t maxLength, double sampleRate,
                             int sample, MidiWriter& out)
{
    if (r.note > 127 || r.note < 0)
        return;
    for (int i = 0; i < kNoteSlots; ++i) {
        const NoteSlot& n = noteSlots[size_t(i)];
        // One note-off would end both notes on the receiver, so a slot with the same note and
        // channel is released before the new note starts.
        if (n.note == r.note && n.channel == r.channel)
            freeSlot(i, sample, out);
    }

    NoteSlot& n = noteSlots[size_t(r.slot)];
    n.note = r.note;
    n.channel = r.channel;
    n.step = r.step;
    n.velocity = std::clamp(r.velocity, 1, 127);
    const int ratchets = std::clamp(r.ratchets, 1, 8);
    n.interval = n.toNextRepeat = std::max(r.length / ratchets, 1.0);

    double gate;
    if (r.trigger) {
        // Trigger notes last at most 30 ms, which is 1440 samples at 48 kHz, whatever the duty.
        gate = std::min(r.length / ratchets, 0.03 * sampleRate);
    } else {
        // Duty 0.5 without modulation gives 0.495: a length of 24000 samples with 2 ratchets
        // repeats every 12000 and sounds for 5940.
        const double fraction = std::clamp(double(std::clamp(panel.duty, 0.0f, 1.0f)) * 0.93 + 0.03
                                           + double(mech.modulation[modDuty]), 0.01, 0.99);
        gate = r.length * fraction / ratchets;
    }
    // The cap keeps the conversion to an integer within range when the increment is tiny.
    const double whole = std::floor(std::min(gate, 1.0e15));
    n.gateLength = std::min<int64_t>(std::max<int64_t>(1, int64_t(whole)), maxLength);
    n.gateLeft = n.gateLength;
    n.repeatsLeft = ratchets - 1;
    n.sounding = true;
    out.write(noteOnStatus(n.channel), uint8_t(n.note), uint8_t(n.velocity), sample);
    // The three chord voices share one counter.
    ++notesStarted[size_t(std::min(r.slot, int(slotChord)))];
}

void OutputEngine::controllerRefresh(int sample, const StepClock& clock, const PanelSnapshot& panel,
                                     const OutputRouting& routing, bool gate, int kA, int kB, int kC, MidiWriter& out)
{
    refreshCounter = 0;
    // Settled means that glide has arrived and no cold-start drift is running, so time alone no
    // longer changes the values.
    refreshSettled = !(panel.coldStart > 0.0f) && clock.outA == clock.targetA && clock.outB == clock.targetB;

    const float range = panel.range5 ? 5.0f : 1.0f;
    const float fine = panel.fine ? 1.0f / 12.0f : 1.0f;
    const float driftA = coldStartDrift(panel.coldStart, clock.elapsed(), 0);
    const float driftB = coldStartDrift(panel.coldStart, clock.elapsed(), 1);
    // Unlike the note stage, this uses the clock's gliding outputs, so controllers follow the
    // slide between steps.
    const float a = clock.outA + driftA;
    const float b = clock.outB + driftB;
    const float c = (routing.gateC && !gate) ? 0.0f : clock.outC;
    const float values[4] = { a, b, c, b * fine + a };
    const int steps[4] = { kA, kB, kC, kA };

    for (int i = 0; i < kNumOutputs; ++i) {
        const int dest = routing.destination[size_t(i)];
        if (dest != destCc && dest != destPitchbend)
            continue;
        float n;
        switch (i) {
        // The voltage is clamped before modulation is added, so volts beyond the range cannot
        // swallow it: full scale with -0.25 gives 0.75.
        case rowA: n = clamp01(clamp01(values[0] / (2.0f * range) + 0.5f) + mech.modulation[modCcA]); break;
        case rowB: n = clamp01(clamp01(values[1] / (2.0f * range) + 0.5f) + mech.modulation[modCcB]); break;
        case rowC: n = clamp01(values[2] / 5.0f); break;
        default: n = clamp01(values[3] / ((fine + 1.0f) * 2.0f * range) + 0.5f); break;
        }
        const int format = deepValues[size_t(deep::format + i)];
        const int resolution = (dest == destPitchbend || format == 1 || format == 2) ? 16383 : 127;
        const int v = int(roundHalfAway(double(resolution) * double(n)));
        const int channel = channelFor(i, steps[i], routing);
        // The channel is compared as well, so an unchanged value goes out again when the step
        // moves to another channel.
        if (v == lastValue[size_t(i)] && channel - 1 == lastChannel[size_t(i)])
            continue;
        lastValue[size_t(i)] = v;
        lastChannel[size_t(i)] = channel - 1;

        const uint8_t cc = controllerStatus(channel);
        const int controller = routing.controller[size_t(i)];
        if (dest == destPitchbend) {
            // Half scale gives 8191.5, rounded to 8192, which is exactly the centre.
            out.write(bendStatus(channel), uint8_t(v & 127), uint8_t(v >> 7), sample);
            bent[size_t(channel - 1)] = true;
            continue;
        }
        if (format == 1) {
            // High and low parts go to a controller pair 32 apart, with the number folded into 0
            // to 31: controller 74 sends on 10 and 42.
            out.write(cc, uint8_t(controller % 32), uint8_t(v >> 7), sample);
            out.write(cc, uint8_t(controller % 32 + 32), uint8_t(v & 127), sample);
        } else if (format == 2) {
            const int number = std::clamp(deepValues[size_t(deep::nrpn + i)], 0, 16383);
            // The parameter number (99, 98) precedes the data (6, 38) each time, so another NRPN
            // selected on the channel in between does not receive the value.
            out.write(cc, 99, uint8_t(number >> 7), sample);
            out.write(cc, 98, uint8_t(number & 127), sample);
            out.write(cc, 6, uint8_t(v >> 7), sample);
            out.write(cc, 38, uint8_t(v & 127), sample);
        } else {
            out.write(cc, uint8_t(controller), uint8_t(v), sample);
        }
        const int extra = deepValues[size_t(deep::extraCc + i)];
        // A negative number means no extra controller. It carries the value in 7 bits and goes out
        // just when the main value or channel has changed.
        if (extra >= 0)
            out.write(cc, uint8_t(std::min(extra, 127)), uint8_t(roundHalfAway(127.0 * double(n))), sample);
    }
}

} // namespace snurk
