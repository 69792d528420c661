#pragma once
// What the panel's timer reads from the audio thread and what it decides to
// repaint, and what its action buttons hand to the audio thread. Plain C++
// on the atomics of SharedState, so the same code runs in the editor and
// against a running block loop under ThreadSanitizer.

#include "processor/SharedState.h"

#include <array>

namespace snurk {

constexpr int kPlateSteps = 12;
constexpr int kLampRowCount = 3;   // rows A, B and C

// The step lamps and the clock lamp as the published values light them.
struct Lamps {
    std::array<bool, kPlateSteps> rowA {}, rowB {}, rowC {};
    bool clock = false;

    const std::array<bool, kPlateSteps>& row(int r) const { return r == 0 ? rowA : r == 1 ? rowB : rowC; }
};

// mode 0 ... 5 ("a" ... "f"); gearB and gearC: "vaxelB" / "vaxelC" above 0.5.
Lamps readLamps(const SharedState& shared, int mode, bool gearB, bool gearC);

// The parameters the plate paints from, as the panel read them.
struct PlateValues {
    int themeKey = 0;                 // deep rows 33 × 3 + 32: the wood and the panel colour
    int mode = 0;                     // 0 ... 5: the mode display, and how the lamps count
    bool gearB = false, gearC = false;   // rows B and C step on their own gears
    bool synk = false;                // the SPEED text is a note value
    bool range5 = false;              // the texts of rows A and B count to 5 V
    std::array<bool, kPlateSteps> stepOn {};   // a step switched off is veiled
    std::array<int, kPlateSteps> cable {};     // "k": 1 into STEP IN, 2 into START/STOP IN
    int reset = 0;                    // the step whose cable is in RESET IN, 0: none
};

// What one tick found changed since the tick before: what the plate repaints.
struct PlateChanges {
    bool everything = false;   // the first tick, or a new theme
    std::array<std::array<bool, kPlateSteps>, kLampRowCount> lamps {};   // lamps that went on or off
    bool clockLamp = false;
    bool modeText = false;
    std::array<bool, kPlateSteps> veils {};
    bool jacks = false;        // a cable plugged or pulled, and the jack lights with it
    bool speedText = false;    // SYNK moved
    bool voltTexts = false;    // RANGE 5V moved
    bool running = false;      // the running flag now: START / STOP is lit while it is set

    // Adds what `later` found to this (the running flag is the later one's).
    void merge(const PlateChanges& later);
};

// The action buttons START / STOP, STEP, RESET and HEM: each sets its
// request byte, which the block loop consumes once at the start of a block.
enum class Request { startStop, step, restart, home };
void sendRequest(SharedState& shared, Request request);

// One timer tick after another; remembers what the last tick saw.
class PanelPoll {
public:
    // Compares the published values and `values` with what the last tick saw.
    // While the plate is covered (`plateShown` false: the deep view is in
    // front of it) only a new theme counts, after the first tick; the rest
    // is compared again once the plate shows.
    PlateChanges tick(const SharedState& shared, const PlateValues& values, bool plateShown);

    // What the last tick that saw the plate read: what the plate paints.
    const Lamps& lamps() const { return lastLamps; }
    const PlateValues& values() const { return last; }

private:
    bool first = true;
    int lastThemeKey = 0;
    PlateValues last;
    Lamps lastLamps;
};

} // namespace snurk
