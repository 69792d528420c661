#include "editor/PanelPoll.h"

namespace snurk {

void sendRequest(SharedState& shared, Request request)
{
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
    if (s < 0)
        return lamps;
    const bool threeRows = mode < 3;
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

Repaint PanelPoll::tick(const SharedState& shared, const PanelFlags& flags)
{
    Repaint r;
    if (flags.themeKey != lastThemeKey) {
        lastThemeKey = flags.themeKey;
        r.wholePanel = true;
    }
    if (flags.deepVisible)
        return r;
    r.mainPanel = true;

    if (flags.synk != lastSynk || flags.range5 != lastRange5) {
        lastSynk = flags.synk;
        lastRange5 = flags.range5;
        r.wholePanel = true;
    }

    const int step = shared.publishedStep.load(std::memory_order_relaxed);
    r.running = shared.publishedRunning.load(std::memory_order_relaxed) != 0;
    const bool gate = shared.publishedGate.load(std::memory_order_relaxed) != 0;
    if (r.running || step != lastStep || lastRunning || gate) {
        lastStep = step;
        lastRunning = r.running;
        r.upperSections = !r.wholePanel;
    }
    return r;
}

} // namespace snurk
