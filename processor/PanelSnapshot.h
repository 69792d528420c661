#pragma once
// The per-block copy of the panel parameters that the sequencer reads, and the
// raw parameter values it is taken from.

#include "processor/ParameterCatalogue.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace snurk {

// Pointers to the raw value of every parameter, in host order. The processor
// fills them from its parameter state; tests may point them at plain atomics.
using RawParameters = std::array<const std::atomic<float>*, kNumParams>;

using DeepValues = std::array<int32_t, kNumDeepParams>;

struct PanelSnapshot {
    bool grid = false;          // computed each block by the clock
    int direction = 0;          // filled by the row-shift stage
    float swing = 0.0f;

    std::array<float, kSteps> a {}, b {}, c {};
    int mode = 1;
    int reset = 0;
    float speed = 0.7f;
    float linIn = 0.0f, x2In = 0.0f, d2In = 0.0f;
    int clockSource = 0;
    float clockDepth = 1.0f;
    bool fine = false;
    int clockTarget = 0;
    float duty = 0.5f;
    float portA = 0.0f, portB = 0.0f;
    bool range5 = false;
    std::array<float, kSteps> slap {};
    bool slapOn = false;
    std::array<bool, kSteps> stepOn {};
    std::array<int, kSteps> cable {};
    int gearB = 0, gearC = 0;
    int lengthB = 12, lengthC = 12;
    float coldStart = 0.0f;
    std::array<float, kSteps> time {};
    bool timeOn = false;
    bool lockBar = true;
    float creep = 0.0f;
    bool synk = true;
    bool followHost = true;     // "vard", FOLJ DAW
    double tempo = 120.0;

    PanelSnapshot();
};

// Switch parameters are on above 0.5; choice and integer ones are truncated.
inline bool switchOn(float v) { return v > 0.5f; }
inline int truncated(float v) { return int(v); }

// Reads every panel field (not grid, direction, swing or tempo) from the raw values.
void refreshPanelSnapshot(PanelSnapshot& s, const RawParameters& raw);

// Reads the 181 deep parameters, truncated to integers.
void refreshDeepValues(DeepValues& d, const RawParameters& raw);

// The table defaults of the deep rows.
DeepValues defaultDeepValues();

} // namespace snurk
