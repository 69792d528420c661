#pragma once
// What the block loop hands the output engine each block (the output
// configuration), when a changed configuration releases the sounding notes,
// and the messages of PANIC.

#include "processor/PanelSnapshot.h"

#include <array>

namespace snurk {

enum Destination { destOff = 0, destNote = 1, destCc = 2, destPitchbend = 3, destVelocity = 4 };

struct OutputRouting {
    std::array<int, kNumOutputs> destination { destNote, destCc, destVelocity, destOff };
    std::array<int, kNumOutputs> controller { 1, 74, 71, 16 };
    std::array<bool, kSteps> trigger {};
    int channel = 1;
    int grund = 48;          // GRUNDTON; root = grund + key transpose
    int root = 48;
    int triggerChannel = 10;
    int triggerNote = 36;
    float level = 1.0f;
    bool muted = false;
    bool multiTrigger = false;
    bool gateC = false;
    int multiTriggerNote = 60;

    // A change of any of these releases every sounding note; trigger flags,
    // level and C DUTY alone do not.
    bool releasesNotesAgainst(const OutputRouting& previous) const;
    // every field the same
    bool sameAs(const OutputRouting& other) const;
};

// Reads the configuration from the parameters, with "A notes only" applied.
void buildOutputRouting(OutputRouting& r, const RawParameters& raw, int keyTranspose, bool aNotesOnly);

// PANIC: for channels 1 to 16 in turn, sustain off, all notes off and the
// bend centred: 48 messages (status, data 1, data 2).
constexpr int kPanicMessages = 48;
void panicMessages(uint8_t (&messages)[kPanicMessages][3]);

// More events than this in one block trip the overload guard.
constexpr int kEventLimit = 1899;

} // namespace snurk
