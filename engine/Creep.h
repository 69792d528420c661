#pragma once
// KRYP: the knobs creep a little on every completed pass, pulled back toward
// their set value, until HEM returns them.

#include "processor/PanelSnapshot.h"
#include "processor/StepClock.h"

namespace snurk {

// One pass of creep with KRYP = s.creep (> 0): draws 48 values of the step
// generator, rows A, B, C and then the time knobs, steps 1 to 12 each.
void creepUpdate(StepClock& c, const PanelSnapshot& s);

// HEM, preset load and the full reset: every offset back to 0.
void creepReset(StepClock& c);

} // namespace snurk
