/*
 * Carries button requests to the audio thread and turns what it publishes into repaint decisions,
 * all through atomics in the shared state. A tick builds a lamp snapshot, compares it and the
 * plate values with those kept from the last tick that saw the plate, then keeps the new ones.
 * Merging two results loses neither's repaints.
 */
#include "editor/PanelPoll.h"

namespace snurk {

void sendRequest(SharedState& shared, Request request)
{
    // A flag, not a count: two presses before the block loop takes the request act once.
    switch (request) {
    case Request::startStop: shared.startStopRequest.exchange(1); break;
    case Request::step: shared.stepRequest.exchange(1); break;
    case Request::restart: shared.restartRequest.exchange(1); break;
    case Request::home: shared.homeRequest.exchange(1); break;
    }
}

Lamps readLamps(const SharedState& shared, int mode, bool gearB, bool gearC)
{
    Lamps lamps;
    const int s = shared.publishedStep.load(std::memory_order_relaxed);
    lamps.clock = shared.publishedGate.load(std::memory_order_relaxed) != 0;
    // A negative step lights no step lamp, but the clock lamp still follows the gate.
    if (s < 0)
        return lamps;
    const bool threeRows = mode < 3;
    // With s = 14 and no gears, three rows light index 2 in each; in a 24-step mode row A stays
    // dark and row B lights index 2, step 15.
    const int posB = gearB && threeRows ? shared.publishedPosB.load(std::memory_order_relaxed) : s % 12;
    const int posC = gearC ? shared.publishedPosC.load(std::memory_order_relaxed) : s % 12;
    for (int j = 0; j < 12; ++j) {
        // in the 24-step modes row A shows steps 1 ... 12 and row B steps 13 ... 24
        lamps.rowA[size_t(j)] = threeRows ? j == s % 12 : j == s;
        lamps.rowB[size_t(j)] = threeRows ? j == posB : s == j + 12;
        lamps.rowC[size_t(j)] = j == posC;
    }
    return lamps;
}

void PlateChanges::merge(const PlateChanges& later)
{
    everything = everything || later.everything;
    for (size_t r = 0; r < lamps.size(); ++r)
        for (size_t j = 0; j < lamps[r].size(); ++j)
            lamps[r][j] = lamps[r][j] || later.lamps[r][j];
    clockLamp = clockLamp || later.clockLamp;
    modeText = modeText || later.modeText;
    for (size_t n = 0; n < veils.size(); ++n)
        veils[n] = veils[n] || later.veils[n];
    jacks = jacks || later.jacks;
    speedText = speedText || later.speedText;
    voltTexts = voltTexts || later.voltTexts;
    // A state, not a change: combining with "or" would keep START / STOP lit after a stop.
    running = later.running;
}

PlateChanges PanelPoll::tick(const SharedState& shared, const PlateValues& values, bool plateShown)
{
    PlateChanges c;
    if (first || values.themeKey != lastThemeKey)
        c.everything = true;
    // Stored before the early return, so a theme change under a covered plate is reported once.
    lastThemeKey = values.themeKey;
    if (!plateShown && !first) {
        // the plate is repainted whole when it is uncovered; until then
        // nothing of it is compared
        return c;
    }

    const Lamps lamps = readLamps(shared, values.mode, values.gearB, values.gearC);
    c.running = shared.publishedRunning.load(std::memory_order_relaxed) != 0;
    // The first tick has nothing to compare with; `everything` already covers it.
    if (!first) {
        for (int r = 0; r < kLampRowCount; ++r)
            for (size_t j = 0; j < size_t(kPlateSteps); ++j)
                c.lamps[size_t(r)][j] = lamps.row(r)[j] != lastLamps.row(r)[j];
        c.clockLamp = lamps.clock != lastLamps.clock;
        c.modeText = values.mode != last.mode;
        c.speedText = values.synk != last.synk;
        c.voltTexts = values.range5 != last.range5;
        for (size_t n = 0; n < size_t(kPlateSteps); ++n)
            c.veils[n] = values.stepOn[n] != last.stepOn[n];
        c.jacks = values.cable != last.cable || values.reset != last.reset;
    }
    first = false;
    last = values;
    lastLamps = lamps;
    return c;
}

} // namespace snurk
