#pragma once
// The host's beat position as the grid correction uses it. Some hosts hand
// over their position in coarse ticks (1/1920 beat is 12.5 samples at 120
// BPM and 48 kHz); pulling the phase onto such a position every block moves
// every step by a few samples, back and forth. So the grid keeps its own
// exact count of beats, started from the host's position, and moves it only
// when the host's positions no longer allow it: when the host went elsewhere
// by more than its own resolution (a drift, a nudge), or jumped.

#include <array>

namespace snurk {

struct HostGrid {
    static constexpr int kTickGrids = 6;
    // the tick grids a host may round its position to, ticks per beat
    static constexpr std::array<double, kTickGrids> kTicksPerBeat { 480.0, 960.0, 1920.0, 3840.0, 7680.0, 15360.0 };

    bool locked = false;
    double position = 0.0;   // the host's position at this block's start, beats
    // the least and the most by which the host's positions differed from the
    // count since it was locked
    double leastSeen = 0.0, mostSeen = 0.0;
    std::array<int, kTickGrids> fits {};   // consecutive positions on each tick grid
    int positionsSeen = 0;                 // counted up to the number that decides a grid
};

// The host's resolution in beats: the coarsest tick grid its recent positions
// all lay on, 0 for a host whose positions are fine.
double hostResolution(const HostGrid& g);

// Takes the host's position (finite) at the top of a block and returns the
// position the grid correction follows. `relock` (a start, a jump, a change
// of settings) starts the count afresh at the host's position.
double followHost(HostGrid& g, double hostPosition, bool relock);

// The block has run: the count moves on by its length in beats.
void advanceHostGrid(HostGrid& g, double beats);

// The host stopped, went away or is not followed.
void releaseHostGrid(HostGrid& g);

} // namespace snurk
