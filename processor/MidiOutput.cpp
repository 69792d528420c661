/*
 * Builds the output configuration from the raw parameters, compares two configurations and fills
 * the message table of PANIC. The comparison has two grades: one finds the changes that must
 * release sounding notes, the other adds the remaining fields to tell whether anything changed at
 * all.
 */
#include "processor/MidiOutput.h"

#include <algorithm>

namespace snurk {

bool OutputRouting::releasesNotesAgainst(const OutputRouting& p) const
{
    return channel != p.channel || destination != p.destination || controller != p.controller
        || root != p.root || triggerChannel != p.triggerChannel || triggerNote != p.triggerNote
        || multiTrigger != p.multiTrigger || multiTriggerNote != p.multiTriggerNote;
}

bool OutputRouting::sameAs(const OutputRouting& o) const
{
    // grund is compared on its own because different pairs can share a root: 50 with a transpose
    // of -2 and 48 with 0 both give 48.
    return !releasesNotesAgainst(o) && trigger == o.trigger && grund == o.grund && level == o.level
        && muted == o.muted && gateC == o.gateC;
}

void buildOutputRouting(OutputRouting& r, const RawParameters& raw, int keyTranspose, bool aNotesOnly)
{
    auto value = [&](int index) { return raw[size_t(index)]->load(std::memory_order_relaxed); };
    for (int o = 0; o < kNumOutputs; ++o) {
        r.destination[size_t(o)] = std::clamp(truncated(value(destParam(o))), 0, 4);
        r.controller[size_t(o)] = std::clamp(truncated(value(ccParam(o))), 0, 127);
    }
    for (int k = 0; k < kSteps; ++k)
        r.trigger[size_t(k)] = switchOn(value(stepParam(k, stepTrig)));
    r.channel = std::clamp(truncated(value(pKanal)), 1, 16);
    r.grund = std::clamp(truncated(value(pGrund)), 24, 96);
    // The transpose is added after the clamp, so root can leave 24 ... 96: grund 96 and a
    // transpose of 12 give 108.
    r.root = r.grund + keyTranspose;
    r.triggerChannel = std::clamp(truncated(value(pTrigkanal)), 1, 16);
    r.triggerNote = std::clamp(truncated(value(pTrignot)), 0, 115);
    r.level = 1.0f;
    r.muted = false;
    r.multiTrigger = switchOn(value(pMulti));
    r.gateC = switchOn(value(pGateC));
    r.multiTriggerNote = std::clamp(truncated(value(pPulseNote)), 0, 127);

    if (aNotesOnly) {
        // Just the note destination is switched off on the rows from B on; controller, pitchbend
        // and velocity outputs keep working.
        for (int o = rowB; o < kNumOutputs; ++o)
            if (r.destination[size_t(o)] == destNote)
                r.destination[size_t(o)] = destOff;
        r.multiTrigger = false;
        r.trigger.fill(false);
    }
}

void panicMessages(uint8_t (&m)[kPanicMessages][3])
{
    for (int ch = 0; ch < 16; ++ch) {
        const uint8_t controller = uint8_t(0xB0 + ch);
        const uint8_t bend = uint8_t(0xE0 + ch);
        // The bend's low byte comes first: 0 and 64 make 64 x 128 = 8192, the centre of the 14-bit
        // range.
        const uint8_t rows[3][3] = { { controller, 64, 0 }, { controller, 123, 0 }, { bend, 0, 64 } };
        for (int i = 0; i < 3; ++i)
            std::copy(rows[i], rows[i] + 3, m[3 * ch + i]);
    }
}

} // namespace snurk
