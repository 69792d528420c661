#pragma once
// The work of one audio block, in plain C++: the processor hands it the host's
// position and a view of the host's MIDI buffer and it does everything else.
// Owns all audio-thread state; never allocates, locks or waits.

#include "engine/OutputEngine.h"
#include "processor/ExportFifo.h"
#include "processor/HostGrid.h"
#include "processor/MidiInput.h"
#include "processor/MidiOutput.h"
#include "processor/PanelSnapshot.h"
#include "processor/SharedState.h"
#include "processor/StepClock.h"
#include "presets/NavLink.h"

#include <array>
#include <cstdint>

namespace snurk {

// What the host's play head said at the top of the block.
struct HostPosition {
    bool available = false;     // a play head gave a position at all
    bool hasTempo = false;
    double tempo = 120.0;
    bool hasPpq = false;
    double ppq = 0.0;
    bool playing = false;
};

// The host's MIDI buffer for one block, as the core sees it.
class MidiPort {
public:
    using IncomingFn = void (*)(void* context, const uint8_t* bytes, int size, int sample);

    virtual ~MidiPort() = default;
    virtual void clear() = 0;
    virtual void add(uint8_t status, uint8_t data1, uint8_t data2, int sample) = 0;
    // Calls fn for every event the host delivered in this block.
    virtual void readIncoming(IncomingFn fn, void* context) = 0;
    // Exchanges the buffer's storage with the reserved spare storage.
    virtual void swapWithSpare() = 0;
};

class BlockLoop {
public:
    static constexpr int kMidiInLogSize = 32768;

    BlockLoop(const RawParameters& raw, SharedState& shared);

    // prepareToPlay's part: sample rate, clock reset, host tracking cleared.
    void prepare(double sampleRate);
    // releaseResources' part.
    void release();

    void process(int numSamples, const HostPosition& host, MidiPort& midi);

    // the one path of every outgoing message
    void emitEvent(MidiPort& midi, uint8_t status, uint8_t data1, uint8_t data2, int sample);

    // read access for the processor, the tests and the editor side
    const PanelSnapshot& snapshot() const { return panel; }
    const PanelSnapshot& panelBeforeMemory() const { return panelCopy; }
    bool transportEventThisBlock() const { return transportEvent; }
    const ChainState& chain() const { return chainState; }
    double bar() const { return barPhase; }
    const DeepValues& deep() const { return deepValues; }
    const StepClock& stepClock() const { return clock; }
    double sampleRate() const { return clock.sampleRate; }
    double ticks() const { return ticksPerSample; }
    bool swapPending() const { return swapSpareBuffer; }
    ExportFifo& fifo() { return exportFifo; }
    const ExportFifo& fifo() const { return exportFifo; }
    int eventsThisBlock() const { return eventCounter; }
    const OutputEngine& outputEngine() const { return engine; }
    const OutputRouting& routing() const { return outputRouting; }
    int transpose() const { return keyTranspose; }
    const std::array<bool, 128>& held() const { return heldNotes; }

    // The mapped song-section record, or nullptr; set while audio is stopped.
    void setNavRecord(const uint8_t* record) { navRecord = record; }
    // Wall-clock milliseconds since 1970 for the record's freshness (tests may
    // set their own clock).
    using WallClock = int64_t (*)();
    void setWallClock(WallClock clock) { wallClock = clock; }
    const NavState& nav() const { return navState; }

    // Whether quiet samples pass at once (the stream is the same either way).
    void setFastForward(bool on) { fastForward = on; }
    int64_t quietSamplesSkipped() const { return samplesSkipped; }

    // host tracking, carried from block to block
    bool hostWasPlaying = false;
    bool lastPpqValid = false;
    double expectedPpq = 0.0;

private:
    bool takeBlockParameters();
    void readHost(const HostPosition& host);
    void publish();

    bool handlePanicRequest(MidiPort&);
    void logIncomingMidi(MidiPort&, int numSamples);
    void transportDecisions();
    void afterTransportEvent();
    void chainAtBlockStart();
    void applyBlockOverlays();
    void overlaysAtBlockStart();
    void chainAtBarTick(int sample, MidiWriter& out);
    void stepRequestsAndGrid();
    void outputConfiguration(MidiPort&, int numSamples);
    void runSamples(int numSamples, MidiPort&);
    void runSequencer(int sample, MidiWriter& out);
    int skipQuietSamples(int limit);
    void setBar(double beats);
    double barAfter(int64_t samples) const { return barBase + double(barCount + samples) * beatsPerSample; }

    // the engine's messages go out through emitEvent
    class Writer final : public MidiWriter {
    public:
        Writer(BlockLoop& l, MidiPort& p) : loop(l), port(p) {}
        void write(uint8_t status, uint8_t data1, uint8_t data2, int sample) override
        {
            loop.emitEvent(port, status, data1, data2, sample);
        }

    private:
        BlockLoop& loop;
        MidiPort& port;
    };

    const RawParameters& raw;
    SharedState& shared;

    PanelSnapshot panel;
    PanelSnapshot panelCopy;
    DeepValues deepValues;
    // the parameters as last read, and what is read into when they moved
    PanelSnapshot panelParams, stagedPanel;
    DeepValues stagedDeep {};
    OutputRouting paramRouting;
    uint32_t paramGeneration = 0;
    bool paramsTaken = false;
    bool paramsFresh = false;     // this block read them again
    // The panel still holds the last block's memory, morph and row shift,
    // which nothing since could have changed; the engine keeps its settings.
    bool overlaysReused = false;
    bool memoryApplied = false;   // the last overlays took values from memory
    StepClock clock;
    ExportFifo exportFifo;

    // host and clock state of the current block
    bool following = false;
    bool transportEvent = false;
    bool lastRestart = false;
    bool lastChanged = false;
    bool slotChanged = false;
    bool deepRoutingChanged = false;
    int previousMode = 1;
    int previousDivision = 5;
    bool previousGrid = false;
    bool hostPlaying = false;
    bool positionValid = false;
    double position = 0.0;
    HostGrid hostGrid;          // the host's beat position the grid correction follows
    double gridPosition = 0.0;
    double ticksPerSample = 120.0 * 16.0 / 48000.0;

    // MIDI input
    std::array<int64_t, kMidiInLogSize> midiInLog {};
    int midiInCount = 0;
    std::array<bool, 128> heldNotes {};
    int keyTranspose = 0;
    bool midiSteg = false;
    bool keyboardOn = false;

    // chain bookkeeping
    double barPhase = 0.0;
    // barPhase moves as barBase + barCount x beatsPerSample, like the step
    // phase, so quiet samples can pass at once
    double barBase = 0.0;
    int64_t barCount = 0;
    double beatsPerSample = 0.0;
    bool chainTick = false;
    ChainState chainState;
    DeepValues engineDeep;     // the deep values after memory and morph

    // song-section link
    const uint8_t* navRecord = nullptr;
    WallClock wallClock;
    NavState navState;

    // MIDI output
    OutputEngine engine;
    OutputRouting outputRouting;
    bool overloaded = false;
    bool fastForward = true;
    int64_t samplesSkipped = 0;

    bool swapSpareBuffer = false;
    int eventCounter = 0;
};

} // namespace snurk
