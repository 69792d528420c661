/*
 * Runs the sequencer one audio block at a time. process takes a consistent set of parameters,
 * reads the host's position, logs the incoming notes, settles starts and stops, lays memory and
 * row shift over the panel, then walks the samples and publishes the result. The clock, the panel
 * and the bar phase carry over from block to block. Requests arrive through SharedState and are
 * exchanged for zero, so one press acts once. The order of the stages matters: transportEvent,
 * slotChanged and overlaysReused are set by earlier stages and read by later ones.
 */
#include "processor/BlockLoop.h"

#include "engine/Creep.h"
#include "engine/DeepTable.h"
#include "engine/Rounding.h"
#include "engine/StepTiming.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <chrono>
#include <cmath>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
// Set only where the SSE header is included; on other processors DenormalGuard compiles to nothing
// and the floating-point mode stays the caller's.
#define SNURK_HAVE_MXCSR 1
#endif

namespace snurk {
namespace {

// Flushes denormals to zero for one call; every exit restores the caller's mode.
class DenormalGuard {
public:
    DenormalGuard()
    {
#ifdef SNURK_HAVE_MXCSR
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u);   // FTZ | DAZ
#endif
    }
    ~DenormalGuard()
    {
#ifdef SNURK_HAVE_MXCSR
        _mm_setcsr(saved);
#endif
    }
    // A copy would write the saved mode back a second time at the end of its own life, so the
    // guard cannot be copied.
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned saved = 0;
};

// The most samples n, up to `most`, for which value(1) ... value(n) all stay
// below `limit`, for a value that moves by `step` per sample from `now`
// (value(n) is exactly what moving sample by sample gives, and never falls).
template <typename Value>
int64_t samplesBelow(Value value, double limit, double now, double step, int64_t most)
{
    // Written as a negation so that a NaN also gives 0, which makes the caller process the sample
    // in the ordinary way.
    if (!(now < limit))
        return 0;
    // A value that does not move stays below the limit for as long as asked; this also keeps the
    // division below from dividing by zero.
    if (!(step > 0.0))
        return most;
    const double estimate = std::floor((limit - now) / step);
    // The comparison is made in double first, so an estimate too large for int64_t is replaced by
    // `most` before any cast.
    int64_t n = estimate < double(most) ? std::max<int64_t>(0, int64_t(estimate)) : most;
    // The division is only a guess. With limit 1.0, now 0.25 and step 0.25 it gives 3, but
    // value(3) is 1.0 and not below the limit, so the count falls to 2. The loop after this one
    // corrects a guess that rounding made too small.
    while (n > 0 && !(value(n) < limit))
        --n;
    while (n < most && value(n + 1) < limit)
        ++n;
    return n;
}

// Wall-clock time, which can jump when the system's clock is set; it is the default source for
// wallClock and is not used to count samples.
int64_t systemMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

BlockLoop::BlockLoop(const RawParameters& rawParams, SharedState& sharedState)
    : raw(rawParams), shared(sharedState), deepValues(defaultDeepValues()), engineDeep(defaultDeepValues()),
      wallClock(systemMillis)
{
    // records start at their defaults (tempo 120, both lengths 12, step times 0.5,
    // SYNK on, CLOCK DEPTH 1, DUTY 0.5), not at the parameters' current values
}

// Besides the clock, this clears what the last run knew of the host: no position to compare with,
// so no jump is seen, and a host already playing counts as just started.
void BlockLoop::prepare(double sampleRate)
{
    // The rate is a divisor in the tempo and beat sums, so zero, negative, NaN and infinite rates
    // are replaced.
    clock.sampleRate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
    keyTranspose = 0;
    swapSpareBuffer = true;
    resetClock(clock);
    lastPpqValid = false;
    hostWasPlaying = false;
    // Makes transportDecisions treat the next full block as changed, which resets the engine and
    // releases its notes.
    shared.resyncRequest.store(1);
}

void BlockLoop::release()
{
    // publish does not run after this, so the clock output has to be marked as stopped here.
    shared.ports.clockOutRunning.store(false);
    shared.resyncRequest.store(1);
}

// Reads the parameters into staged copies and accepts them only if no preset change was under way.
// An odd counter means a change is in progress, a different one afterwards means it happened
// during the read. On false, panel and deepValues are untouched and process drops the block.
bool BlockLoop::takeBlockParameters()
{
    // Saved before panel is overwritten, as transportDecisions compares the new mode, division and
    // grid with these.
    previousMode = panel.mode;
    previousDivision = divisionIndex(panel.speed);
    previousGrid = panel.grid;

    const uint32_t c = shared.presetChangeCounter.load(std::memory_order_acquire);
    const uint32_t g = shared.parameterGeneration.load(std::memory_order_acquire);
    // paramGeneration moves on only when a read is accepted, so after a dropped block the next one
    // still sees the parameters as fresh.
    paramsFresh = !paramsTaken || g != paramGeneration;
    if (paramsFresh) {
        refreshPanelSnapshot(stagedPanel, raw);
        refreshDeepValues(stagedDeep, raw);
    }

    // Keeps the parameter reads above from moving past the second look at the counter, which would
    // let a half-changed preset through.
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((c & 1u) != 0 || shared.presetChangeCounter.load(std::memory_order_relaxed) != c)
        return false;   // the previous block's values stay

    if (paramsFresh) {
        panelParams = stagedPanel;
        deepValues = stagedDeep;
        paramGeneration = g;
        paramsTaken = true;
        // The tempo comes from the host or the clock input, not from this read. It is carried over
        // because readHost leaves it alone when no usable tempo arrives.
        const double tempo = panel.tempo;
        panel = panelParams;
        panel.tempo = tempo;
    }
    // otherwise the panel keeps what the last block made of the same values
    return true;
}

// Turns the host's report into the block's tempo, position and follow state. The clock input takes
// precedence: its tempo is applied after the host's, and while it is on the host's transport is
// not followed.
void BlockLoop::readHost(const HostPosition& host)
{
    const bool clockIn = deepValues[deep::clockIn] > 0;

    if (host.available && host.hasTempo && std::isfinite(host.tempo) && host.tempo > 0.0)
        panel.tempo = host.tempo;
    if (clockIn) {
        const double external = shared.ports.clockInTempo.load(std::memory_order_relaxed);
        if (external > 0.0 && std::isfinite(external))
            panel.tempo = external;
    }

    following = panel.followHost && host.available && !clockIn;
    hostPlaying = host.available && host.playing;
    positionValid = host.available && host.hasPpq && std::isfinite(host.ppq);
    // Only meaningful together with positionValid; the 0 merely keeps NaN out of the sums made
    // from it.
    position = positionValid ? host.ppq : 0.0;

    panel.grid = following && hostPlaying && panel.synk && deepValues[deep::dawGrid] > 0
                 && !isStepped(panel.mode);

    // There are 960 ticks to a beat, and 960 / 60 is 16. At tempo 120 and 48000 Hz this gives 0.04
    // ticks per sample, so a beat takes 24000 samples.
    ticksPerSample = panel.tempo * 16.0 / clock.sampleRate;
    shared.publishedTempo.store(panel.tempo, std::memory_order_relaxed);

    if (deepValues[deep::heldNotes] == 0)
        heldNotes.fill(false);
}

void BlockLoop::emitEvent(MidiPort& midi, uint8_t status, uint8_t data1, uint8_t data2, int sample)
{
    // baseTick stands at the block's first sample and moves on only at the end of process, so
    // sample 100 at 0.04 ticks per sample lands 4 ticks after it.
    const int64_t tick = roundHalfAway(double(sample) * ticksPerSample + exportFifo.baseTick);
    exportFifo.push(ExportFifo::pack(tick, status, data1, data2));
    // Counted for the whole block, note releases before the first sample included; runSequencer
    // compares the count with kEventLimit.
    ++eventCounter;
    midi.add(status, data1, data2, sample);
}

// Gathers every reason to start or stop and applies them in order of rank: host, restart and
// changes first, then the start/stop button, then the external transport, which has the last word.
void BlockLoop::transportDecisions()
{
    const bool restart = shared.restartRequest.exchange(0) != 0;
    const bool startStop = shared.startStopRequest.exchange(0) != 0;
    const bool resync = shared.resyncRequest.exchange(0) != 0;
    const int division = divisionIndex(panel.speed);
    // Turning the grid on counts as a change, turning it off does not; a new division matters only
    // if the grid was on in both blocks.
    const bool changed = resync || panel.mode != previousMode || (panel.grid && !previousGrid)
                         || (panel.grid && previousGrid && division != previousDivision);
    // Taken before stopClock below, since both the restart and the start/stop button depend on
    // what was running when the block began.
    const bool wasRunning = clock.running;
    const bool hostStarted = following && hostPlaying && !hostWasPlaying;
    const bool hostStopped = following && !hostPlaying && hostWasPlaying;
    // With the clock input off the request is not taken and stays pending until the input is
    // switched on.
    const int ext = deepValues[deep::clockIn] > 0 ? shared.ports.transportRequest.exchange(0) : 0;
    // A position more than 0.05 beats from the one the last block predicted is a jump, such as a
    // loop or a seek. At tempo 120 that is 25 ms, so small rounding in the host's position passes.
    const bool jumped = following && hostPlaying && lastPpqValid && positionValid
                        && std::fabs(position - expectedPpq) > 0.05;

    if (hostStarted || hostStopped || jumped || restart || changed)
        stopClock(clock);

    if (!hostStopped) {
        // Without a playing host to follow, a restart or a change only starts a clock that was
        // running; a stopped one stays stopped.
        if ((following && hostPlaying && (hostStarted || jumped || changed)) || ((restart || changed) && wasRunning)) {
            startClock(clock, panel);
            // A continuous mode joins the host in mid-song at the step belonging to its position.
            // An explicit restart skips this and begins where startClock leaves the clock.
            if (!restart && following && hostPlaying && positionValid && panel.synk && isContinuous(panel.mode))
                relocate(clock, panel, position * stepsPerBeat(panel, clock));
        }
    }

    if (startStop) {
        // Uses wasRunning, not clock.running: if a restart has just started the clock again in
        // this block, the button still stops it.
        if (wasRunning || isStepped(panel.mode))
            stopClock(clock);
        else
            startClock(clock, panel);
    }

    if (ext < 0) {
        stopClock(clock);
    } else if (ext > 0) {
        stopClock(clock);
        startClock(clock, panel);
    }

    transportEvent = hostStarted || hostStopped || startStop || jumped || restart || changed || ext != 0;
    lastRestart = restart;
    lastChanged = changed;
    slotChanged = false;
}

// Sets the bar by the host's position in beats: 9.5 becomes 1.5 beats into a bar of four. A
// negative position, as in a count-in, or a restart begins the bar at 0.
void BlockLoop::afterTransportEvent()
{
    chainTick = false;
    const bool usable = following && !lastRestart && positionValid && position >= 0.0;
    setBar(usable ? std::fmod(position, 4.0) : 0.0);
    heldNotes.fill(false);
    chainState.restart();
}

void BlockLoop::chainAtBlockStart()
{
    // stopped, or the first block after a start: a change of Memory, Chain or
    // a link is picked up now; while running it waits for the bar line
    if (clock.running && chainState.wasRunning)
        return;
    const int candidate = chainCandidate(chainState, deepValues, shared.memorySlots, false);
    if (candidate != chainState.effectiveSlot) {
        chainState.effectiveSlot = candidate;
        shared.publishedSlot.store(candidate, std::memory_order_relaxed);
        slotChanged = true;                  // the engine starts afresh with the new slot
        // A transport event has already started the clock afresh in this block, so only a change
        // of slot by itself needs a restart.
        if (!transportEvent && clock.running) {
            stopClock(clock);
            startClock(clock, panel);
        }
    }
    chainState.wasRunning = clock.running;
}

// Changes slot in the middle of a block. The old slot's notes are released first, then the panel
// is rebuilt and the engine told of it before the clock starts again.
void BlockLoop::chainAtBarTick(int sample, MidiWriter& out)
{
    const int candidate = chainCandidate(chainState, deepValues, shared.memorySlots, true);
    engine.mechanics().variationBonus = variationGate(chainState, deepValues);
    if (candidate != chainState.effectiveSlot) {
        chainState.effectiveSlot = candidate;
        shared.publishedSlot.store(candidate, std::memory_order_relaxed);
        if (!overloaded)
            engine.releaseAll(sample, out);
        stopClock(clock);
        // panel still carries the old slot's overlays; the new ones must be laid on the plain
        // values.
        panel = panelCopy;
        applyBlockOverlays();
        engine.beginBlock(panel, outputRouting);
        if (!isStepped(panel.mode))
            startClock(clock, panel);
        engine.reset();
        // The rest of the block runs on these; without them it would go on at the old slot's
        // speed.
        updateGlide(clock, panel);
        updateIncrement(clock, panel);
    }
    chainState.wasRunning = clock.running;
}

// Writes into panel in place, so panel must hold plain values on entry. engineDeep is made anew
// from deepValues each time, which keeps an earlier slot's values out of it.
void BlockLoop::applyBlockOverlays()
{
    engineDeep = deepValues;
    memoryApplied = applyMemory(panel, engineDeep, chainState.effectiveSlot, shared.memorySlots);
    applyRowShift(panel, deepValues);
    deepRoutingChanged = engine.setDeepValues(engineDeep);
    engine.mechanics().variationBonus = variationGate(chainState, deepValues);
}

void BlockLoop::overlaysAtBlockStart()
{
    // the panel before memory, morph and row shift; with the same parameters
    // as the last block, only the host's tempo and grid are new
    if (paramsFresh) {
        panelCopy = panel;
    } else {
        panelCopy.tempo = panel.tempo;
        panelCopy.grid = panel.grid;
    }
    // Settles the slot first, because the test for reuse and the overlays both depend on it.
    chainAtBlockStart();

    overlaysReused = !paramsFresh && !slotChanged && !memoryApplied
                     && !memoryMayApply(deepValues, chainState.effectiveSlot, shared.memorySlots);
    if (overlaysReused) {
        // setDeepValues is not called on this path, and a flag left from the last block would make
        // outputConfiguration release the notes again.
        deepRoutingChanged = false;
        engine.mechanics().variationBonus = variationGate(chainState, deepValues);
        return;
    }
    // Without this the row shift would be laid over a panel that already has it.
    if (!paramsFresh)
        panel = panelCopy;
    applyBlockOverlays();
}

void BlockLoop::stepRequestsAndGrid()
{
    if (shared.stepRequest.exchange(0) != 0)
        clock.stepFlag = true;
    if (shared.homeRequest.exchange(0) != 0)
        creepReset(clock);

    updateGlide(clock, panel);
    updateIncrement(clock, panel);
    // A block with a transport event has just placed the clock, so the grid pulls it only from the
    // following block on.
    if (positionValid && !transportEvent && clock.started && clock.running && panel.grid)
        gridCorrection(clock, panel, gridPosition);
}

// Silences everything and stops the clock, then reports true so that process ends the block there.
// Incoming notes of that block are not read.
bool BlockLoop::handlePanicRequest(MidiPort& midi)
{
    if (shared.panicRequest.exchange(0) == 0)
        return false;

    midi.clear();
    Writer out(*this, midi);
    engine.releaseAll(0, out);
    uint8_t messages[kPanicMessages][3];
    panicMessages(messages);
    for (const auto& m : messages)
        emitEvent(midi, m[0], m[1], m[2], 0);

    chainTick = false;
    resetClock(clock);
    engine.setDeepValues(deepValues);
    engine.reset();
    heldNotes.fill(false);
    keyTranspose = 0;
    // Requests still waiting are dropped, or the next block could start the sequencer straight
    // after the panic.
    shared.startStopRequest.store(0);
    shared.stepRequest.store(0);
    shared.restartRequest.store(0);
    shared.publishedRunning.store(0);
    shared.publishedGate.store(0);
    shared.publishedStep.store(-1);
    shared.ports.clockOutRunning.store(false);
    // A host that plays on must not look newly started in the next block; the sequencer stays
    // stopped until something else starts it.
    hostWasPlaying = hostPlaying;
    lastPpqValid = false;
    releaseHostGrid(hostGrid);
    shared.resyncRequest.store(0);
    return true;
}

// Reduces the incoming events to a log of note entries before process clears the buffer for
// output. The log holds at most kMidiInLogSize entries, and runSamples plays it back at the right
// samples.
void BlockLoop::logIncomingMidi(MidiPort& midi, int numSamples)
{
    // The reader takes a plain function and a pointer, so the lambda captures nothing and finds
    // its state here.
    struct Context {
        BlockLoop* loop;
        MidiInputOptions options;
        int numSamples;
    } context { this, {}, numSamples };
    context.options.heldNotes = deepValues[deep::heldNotes] > 0;
    context.options.midiSteg = switchOn(raw[pMidisteg]->load(std::memory_order_relaxed));
    context.options.keyTranspose = switchOn(raw[pKeyboard]->load(std::memory_order_relaxed));
    context.options.record = deepValues[deep::record];

    midiInCount = 0;
    midi.readIncoming(
        [](void* ctx, const uint8_t* bytes, int size, int sample) {
            auto& c = *static_cast<Context*>(ctx);
            BlockLoop& l = *c.loop;
            readIncomingEvent(bytes, size, sample, c.numSamples, c.options, l.deepValues, l.shared,
                              l.midiInLog.data(), l.midiInCount, kMidiInLogSize);
        },
        &context);

    midiSteg = context.options.midiSteg;
    keyboardOn = context.options.keyTranspose;
    if (!keyboardOn)
        keyTranspose = 0;
    if (!context.options.heldNotes)
        heldNotes.fill(false);
}

void BlockLoop::outputConfiguration(MidiPort& midi, int numSamples)
{
    Writer out(*this, midi);
    if (lastRestart || lastChanged)
        keyTranspose = 0;

    if (paramsFresh)
        buildOutputRouting(paramRouting, raw, 0, deepValues[deep::aNotesOnly] > 0);
    // paramRouting stays free of transposition; the root is made from grund each block, so held
    // transpositions do not add up.
    OutputRouting next = paramRouting;
    next.root = next.grund + keyTranspose;
    const bool navOn = switchOn(raw[pNav]->load(std::memory_order_relaxed));
    // The wall clock is read only when the section is on and has a record to use it with.
    const NavBlock section = navForBlock(navState, navOn, navRecord, navOn && navRecord != nullptr ? wallClock() : 0,
                                         double(numSamples) / clock.sampleRate, deepValues);
    next.muted = section.mute;
    next.level = section.levelFactor;
    engine.mechanics().variation = section.variation;

    if (deepRoutingChanged)
        engine.releaseAll(0, out);
    if (transportEvent || slotChanged) {
        engine.reset();
        engine.releaseAll(0, out);
    } else if (next.muted || next.releasesNotesAgainst(outputRouting)) {
        engine.releaseAll(0, out);
    }
    // beginBlock is skipped only if neither the overlays nor the routing moved; the comparison
    // needs the old routing, hence its replacement just after.
    const bool sameSettings = overlaysReused && next.sameAs(outputRouting);
    outputRouting = next;
    if (!sameSettings) {
        engine.releaseSwitchedOff(panel, outputRouting, out);
        engine.beginBlock(panel, outputRouting);
    }
}

// Once a block has passed kEventLimit, its remaining samples only move the clock. The limit is
// checked after a sample, so that sample's events are complete; runSamples lifts the state for the
// next block.
void BlockLoop::runSequencer(int sample, MidiWriter& out)
{
    if (overloaded) {
        advanceSample(clock, panel);
        return;
    }
    engine.processSample(sample, clock, panel, outputRouting, heldNotes, out);
    if (eventCounter > kEventLimit) {
        engine.overloadCleanup(sample, out);
        overloaded = true;
    }
}

// Begins the sample count anew from the given beat. runSamples does this each block, so samples
// counted at an earlier tempo are folded into the base.
void BlockLoop::setBar(double beats)
{
    barPhase = barBase = beats;
    barCount = 0;
}

// Walks the block, jumping over quiet stretches and processing the other samples one at a time.
// idleAdvance moves the clock itself, which is why it stands last in its condition and is reached
// only when the rest holds.
void BlockLoop::runSamples(int numSamples, MidiPort& midi)
{
    overloaded = false;
    // the bar moves by this block's tempo
    beatsPerSample = ticksPerSample / 960.0;
    setBar(barPhase);
    // a stopped sequencer with nothing sounding and no input only counts time
    if (!chainTick && midiInCount == 0 && engine.idle() && idleAdvance(clock, panel, numSamples))
        return;

    Writer out(*this, midi);
    const bool heldOption = deepValues[deep::heldNotes] > 0;
    int next = 0;

    bool eventDue = false;   // a pass that stopped short stopped before something
    for (int s = 0; s < numSamples;) {
        // samples in which nothing can happen pass at once, up to the next input
        if (fastForward && !overloaded && !eventDue) {
            // At sample 10 of 64 with the next input at 20, at most 10 samples may pass. An input
            // due now gives 0, and the sample is processed.
            const int limit = std::min(next < midiInCount ? logSample(midiInLog[size_t(next)]) - s : numSamples - s,
                                       numSamples - s);
            if (limit > 0) {
                const int skipped = skipQuietSamples(limit);
                if (skipped > 0) {
                    s += skipped;
                    // A short skip means the next sample has something to do, so the next pass
                    // goes straight to it without asking again.
                    eventDue = skipped < limit;
                    continue;
                }
            }
        }
        eventDue = false;

        // The bar line is acted on at the sample after the one that reached it, before that
        // sample's input. The flag outlives the block, so a bar ending on the last sample is
        // handled in the next.
        if (chainTick) {
            chainTick = false;
            chainAtBarTick(s, out);
        }

        // logged input at this sample, then the sequencer for this sample
        bool ranForStep = false;
        while (next < midiInCount && logSample(midiInLog[size_t(next)]) <= s) {
            const int note = logNote(midiInLog[size_t(next++)]);
            ranForStep = false;
            if (note < 0) {
                // A release is logged as -1 - note, which keeps note 0 distinct: -61 releases note
                // 60.
                heldNotes[size_t(-1 - note)] = false;
                continue;
            }
            if (heldOption)
                heldNotes[size_t(note)] = true;
            if (keyboardOn) {
                // Note 60 is neutral; 64 raises the root by 4 for the sequencer runs that follow.
                keyTranspose = note - 60;
                outputRouting.root = outputRouting.grund + keyTranspose;
            }
            if (midiSteg) {
                // Each note steps at once, so a chord of three gives three steps in one sample.
                // The ordinary run below is then left out, unless a release was logged after the
                // last note.
                clock.stepFlag = true;
                runSequencer(s, out);
                ranForStep = true;
            }
        }
        if (!ranForStep)
            runSequencer(s, out);

        if (clock.running) {
            barPhase = barAfter(1);
            ++barCount;
            // Just under 4, so that a bar whose sum rounds to a hair below still ends on time.
            // What goes beyond 4 is carried into the next bar, and the max keeps that hair from
            // turning negative.
            if (barPhase >= 3.9999999999) {
                setBar(std::max(0.0, barPhase - 4.0));
                chainTick = true;
            } else {
                chainTick = false;
            }
        }
        ++s;
    }
}

// Moves time on by up to `limit` samples and returns how many, or 0 when the next sample must be
// processed. Each test below can only lower the count, and nothing is moved until the last one has
// passed.
int BlockLoop::skipQuietSamples(int limit)
{
    // Each skipped sample would have moved the phase and the bar phase, counted
    // the gates down and done nothing else: no step, trigger, gear step, gate
    // or note ending, repeat, controller refresh or portamento message.
    if (chainTick || clock.stepFlag)
        return 0;
    const bool moving = clock.running;
    if (moving && (!clock.started || clock.triggerPending > 0))
        return 0;
    int64_t most = limit;
    // The sample that ends the gate must be processed: with 5 left at most 4 pass, leaving 1.
    if (clock.gateLeft > 0)
        most = std::min<int64_t>(most, clock.gateLeft - 1);
    most = engine.quietSamples(clock, panel, outputRouting, int(most));
    if (most <= 0)
        return 0;

    int64_t count = most;
    if (moving) {
        // The phase stops short of the next step and of either gear's next check, whichever comes
        // first. Gear B is left out in the modes isRow24 accepts.
        double phaseLimit = 0.9999999999;
        if (!isRow24(panel.mode) && panel.gearB != 0)
            phaseLimit = std::min(phaseLimit, clock.gearCheckB);
        if (panel.gearC != 0)
            phaseLimit = std::min(phaseLimit, clock.gearCheckC);
        // the most samples after which the phase and the bar still stay below
        // their limits: both move steadily, so the count follows from a
        // division, checked against the exact values
        count = std::min(count, samplesBelow(
            [this](int64_t n) { return phaseAfter(clock, n); }, phaseLimit, clock.phase, clock.increment, count));
        count = std::min(count, samplesBelow(
            [this](int64_t n) { return barAfter(n); }, 3.9999999999, barPhase, beatsPerSample, count));
        if (count <= 0)
            return 0;
        movePhase(clock, count);
        barPhase = barAfter(count);
        barCount += count;
    }
    glideSamples(clock, int(count));

    // Flags left by the last processed sample must not still stand after the quiet ones.
    clock.newB = clock.newC = false;
    clock.elapsedSamples += count;
    if (clock.gateLeft > 0)
        clock.gateLeft -= count;
    engine.skipQuiet(int(count), outputRouting, clock.gateLeft > 0);
    samplesSkipped += count;
    return int(count);
}

void BlockLoop::process(int numSamples, const HostPosition& host, MidiPort& midi)
{
    DenormalGuard denormals;
    eventCounter = 0;

    // An empty block takes no request and moves no time, so whatever is pending waits for the next
    // one.
    if (numSamples < 1) {
        midi.clear();
        return;
    }

    if (!takeBlockParameters()) {
        midi.clear();
        Writer out(*this, midi);
        engine.releaseAll(0, out);
        // the host moved on meanwhile: the next block must not take the
        // dropped block for a jump of the host's position
        const double beats = double(numSamples) * panel.tempo / (clock.sampleRate * 60.0);
        // 480 samples at tempo 120 and 48000 Hz are 0.02 beats.
        expectedPpq += beats;
        advanceHostGrid(hostGrid, beats);
        return;
    }

    readHost(host);

    if (handlePanicRequest(midi)) {
        // This block stops before the routing and the overlays are made from
        // parameters it read afresh: the next block reads them again.
        if (paramsFresh)
            paramsTaken = false;
        return;
    }

    logIncomingMidi(midi, numSamples);
    midi.clear();

    // Done once after prepare, in the first block that gets this far, and after the clear so that
    // the buffer swapped out is empty.
    if (swapSpareBuffer) {
        midi.swapWithSpare();
        swapSpareBuffer = false;
    }

    transportDecisions();
    if (transportEvent)
        afterTransportEvent();
    if (following && hostPlaying && positionValid)
        gridPosition = followHost(hostGrid, position, transportEvent);
    else
        releaseHostGrid(hostGrid);

    overlaysAtBlockStart();

    // Updated only now that transportDecisions has used the old value. It is false while not
    // following, so following a playing host again counts as a start.
    hostWasPlaying = following && hostPlaying;
    lastPpqValid = hostWasPlaying && positionValid;
    expectedPpq = position + double(numSamples) * panel.tempo / (clock.sampleRate * 60.0);

    stepRequestsAndGrid();
    outputConfiguration(midi, numSamples);
    runSamples(numSamples, midi);

    // Comes after the last emitEvent of the block, which still measures from the old base.
    exportFifo.baseTick += double(numSamples) * ticksPerSample;
    advanceHostGrid(hostGrid, double(numSamples) * panel.tempo / (clock.sampleRate * 60.0));
    publish();
}

// Relaxed stores suffice, as each value is shown by itself and none announces another.
void BlockLoop::publish()
{
    const bool running = clock.running;
    const bool gateOpen = clock.gateLeft > 0;
    // Modes 0 and 3 are the stepped ones, and 3 upwards have the long row.
    const bool stepped = panel.mode % 3 == 0;
    const bool row24 = panel.mode >= 3;

    shared.ports.clockOutRunning.store(running, std::memory_order_relaxed);
    shared.ports.clockOutTempo.store(panel.tempo, std::memory_order_relaxed);
    shared.publishedRunning.store(running ? 1 : 0, std::memory_order_relaxed);
    // -1 means no step to show: a continuous mode, stopped, with its gate closed. A stepped mode
    // keeps its step while it waits.
    shared.publishedStep.store(running || stepped || gateOpen ? clock.step : -1, std::memory_order_relaxed);
    shared.publishedGate.store(gateOpen ? 1 : 0, std::memory_order_relaxed);
    // Without a gear of its own the row follows the main step, wrapped to twelve: step 14 shows as
    // 2.
    shared.publishedPosB.store(panel.gearB == 0 || row24 ? clock.step % 12 : clock.posB, std::memory_order_relaxed);
    shared.publishedPosC.store(panel.gearC == 0 ? clock.step % 12 : clock.posC, std::memory_order_relaxed);
}

} // namespace snurk
