#include "processor/HostGrid.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {
namespace {

// the positions a tick grid must hold before a finer one counts as the host's
constexpr int kFitsNeeded = 8;
// slack of a position that lies on a tick grid, in ticks
constexpr double kOnTick = 1e-6;
// slack of the grid's own count, in beats (0.0024 samples at 120 BPM and
// 48 kHz)
constexpr double kCountSlack = 1e-7;

void noteTickGrids(HostGrid& g, double hostPosition)
{
    g.positionsSeen = std::min(g.positionsSeen + 1, kFitsNeeded);
    for (int i = 0; i < HostGrid::kTickGrids; ++i) {
        const double ticks = hostPosition * HostGrid::kTicksPerBeat[size_t(i)];
        const bool onGrid = std::fabs(ticks - roundedHalfAway(ticks)) <= kOnTick;
        int& fits = g.fits[size_t(i)];
        fits = onGrid ? std::min(fits + 1, kFitsNeeded) : 0;
    }
}

void lockAt(HostGrid& g, double hostPosition)
{
    g.locked = true;
    g.position = hostPosition;
    g.leastSeen = g.mostSeen = 0.0;
}

} // namespace

double hostResolution(const HostGrid& g)
{
    for (int i = 0; i < HostGrid::kTickGrids; ++i)
        if (g.positionsSeen > 0 && g.fits[size_t(i)] >= g.positionsSeen)
            return 1.0 / HostGrid::kTicksPerBeat[size_t(i)];
    return 0.0;
}

double followHost(HostGrid& g, double hostPosition, bool relock)
{
    noteTickGrids(g, hostPosition);
    const double resolution = hostResolution(g);
    // a fine position is followed as it is
    if (!g.locked || relock || resolution == 0.0) {
        lockAt(g, hostPosition);
        return g.position;
    }

    // A position rounded to the host's ticks lies within half a tick of the
    // truth, so the count is right by an offset within half a tick of every
    // difference seen since it was locked.
    const double halfTick = 0.5 * resolution + kCountSlack;
    const double seen = hostPosition - g.position;
    g.leastSeen = std::min(g.leastSeen, seen);
    g.mostSeen = std::max(g.mostSeen, seen);
    const double low = g.mostSeen - halfTick;
    const double high = g.leastSeen + halfTick;
    if (low > high) {
        // no offset fits every position seen: the host really moved
        lockAt(g, hostPosition);
    } else if (low > 0.0 || high < 0.0) {
        // the count is off by more than the positions allow: move it to the
        // middle of what they still allow
        const double shift = 0.5 * (low + high);
        g.position += shift;
        g.leastSeen -= shift;
        g.mostSeen -= shift;
    }
    return g.position;
}

void advanceHostGrid(HostGrid& g, double beats)
{
    if (g.locked)
        g.position += beats;
}

void releaseHostGrid(HostGrid& g)
{
    g.locked = false;
}

} // namespace snurk
