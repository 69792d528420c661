#pragma once
// What the panel's timer reads from the audio thread and what it decides to
// repaint, and what its action buttons hand to the audio thread. Plain C++
// on the atomics of SharedState, so the same code runs in the editor and
// against a running block loop under ThreadSanitizer.

#include "processor/SharedState.h"

#include <array>

namespace snurk {

// The step lamps and the clock lamp as the published values light them.
struct Lamps {
    std::array<bool, 12> rowA {}, rowB {}, rowC {};
    bool clock = false;
};

// mode 0 ... 5 ("a" ... "f"); gearB and gearC: "vaxelB" / "vaxelC" above 0.5.
Lamps readLamps(const SharedState& shared, int mode, bool gearB, bool gearC);

// The panel's values that decide a repaint besides the published ones.
struct PanelFlags {
    int themeKey = 0;       // deep rows 33 × 3 + 32: the wood and the panel colour
    bool synk = false;      // the knob texts follow SYNK and RANGE 5V
    bool range5 = false;
    bool deepVisible = false;
};

struct Repaint {
    bool wholePanel = false;
    bool upperSections = false;   // the clock and step sections
    bool mainPanel = false;       // the plate is shown (the deep view is hidden): running is valid
    bool running = false;
};

// The action buttons START / STOP, STEP, RESET and HEM: each sets its
// request byte, which the block loop consumes once at the start of a block.
enum class Request { startStop, step, restart, home };
void sendRequest(SharedState& shared, Request request);

// One timer tick after another; remembers what the last tick saw.
class PanelPoll {
public:
    Repaint tick(const SharedState& shared, const PanelFlags& flags);

private:
    int lastThemeKey = -1;
    bool lastSynk = false, lastRange5 = false;
    int lastStep = -1;
    bool lastRunning = false;
};

} // namespace snurk
