#pragma once
// The step engine alone: a snapshot, a clock and a sample counter, recording
// every trigger with its sample and where the rows stood.

#include "engine/StepTiming.h"
#include "processor/Clock.h"
#include "processor/StepCore.h"

#include <cstdint>
#include <vector>

namespace snurk::test {

struct Trigger {
    int64_t sample;
    int step;
    float a, b, c;      // row voltages at the trigger (A target, B target, C out)
};

struct Sequencer {
    PanelSnapshot s;
    StepClock c;
    int64_t t = 0;
    std::vector<Trigger> triggers;
    std::vector<int64_t> newB, newC;   // samples at which rows B and C took a value

    explicit Sequencer(double sampleRate = 48000.0)
    {
        c.sampleRate = sampleRate;
        resetClock(c);
    }

    void start()
    {
        startClock(c, s);
        updateGlide(c, s);
        updateIncrement(c, s);
    }

    void run(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i, ++t) {
            const bool fired = advanceSample(c, s);
            if (fired)
                triggers.push_back({ t, c.step, c.targetA, c.targetB, c.outC });
            if (c.newB) newB.push_back(t);
            if (c.newC) newC.push_back(t);
        }
    }

    // a manual step (STEP button, MIDI STEG), then n samples
    void stepOnce(int64_t n = 1)
    {
        c.stepFlag = true;
        run(n);
    }

    std::vector<int> steps() const
    {
        std::vector<int> out;
        for (const auto& tr : triggers) out.push_back(tr.step);
        return out;
    }

    std::vector<int64_t> times() const
    {
        std::vector<int64_t> out;
        for (const auto& tr : triggers) out.push_back(tr.sample);
        return out;
    }
};

} // namespace snurk::test
