/*
 * Copies the raw parameter values into plain fields, turning switches into bools and choices into
 * integers on the way. Each value is loaded on its own, so a refresh that runs while parameters
 * are being changed can hold a mix of old and new ones.
 */
#include "processor/PanelSnapshot.h"

#include "engine/DeepTable.h"

namespace snurk {

PanelSnapshot::PanelSnapshot()
{
    // Knob positions that hold until the first refresh; the other fields start from their
    // initialisers in the struct.
    a.fill(0.5f);
    b.fill(0.5f);
    c.fill(0.7f);
    stepOn.fill(true);
    time.fill(0.5f);
}

namespace {
inline float rd(const RawParameters& raw, int index)
{
    // Relaxed order is enough, as no other data is published through these values. The pointer is
    // followed unchecked, so the whole array must be filled first.
    return raw[size_t(index)]->load(std::memory_order_relaxed);
}
} // namespace

void refreshPanelSnapshot(PanelSnapshot& s, const RawParameters& raw)
{
    // The snapshot is updated in place: fields that are not read here keep what they held before
    // the call.
    for (int i = 0; i < kSteps; ++i) {
        s.a[size_t(i)] = rd(raw, stepParam(i, stepA));
        s.b[size_t(i)] = rd(raw, stepParam(i, stepB));
        s.c[size_t(i)] = rd(raw, stepParam(i, stepC));
        s.slap[size_t(i)] = rd(raw, stepParam(i, stepSlap));
        s.stepOn[size_t(i)] = switchOn(rd(raw, stepParam(i, stepOn)));
        s.time[size_t(i)] = rd(raw, stepParam(i, stepTid));
        s.cable[size_t(i)] = truncated(rd(raw, stepParam(i, stepCable)));
    }
    s.mode = truncated(rd(raw, pMode));
    s.reset = truncated(rd(raw, pReset));
    s.speed = rd(raw, pSpeed);
    s.synk = switchOn(rd(raw, pSynk));
    s.followHost = switchOn(rd(raw, pVard));
    s.linIn = rd(raw, pLin);
    s.x2In = rd(raw, pX2);
    s.d2In = rd(raw, pD2);
    s.clockTarget = truncated(rd(raw, pCtill));
    s.duty = rd(raw, pDuty);
    s.portA = rd(raw, pPortA);
    s.portB = rd(raw, pPortB);
    s.range5 = switchOn(rd(raw, pRange5));
    s.slapOn = switchOn(rd(raw, pSlapPa));
    s.gearB = truncated(rd(raw, pVaxelB));
    s.gearC = truncated(rd(raw, pVaxelC));
    s.lengthB = truncated(rd(raw, pLangdB));
    s.lengthC = truncated(rd(raw, pLangdC));
    s.timeOn = switchOn(rd(raw, pTidPa));
    s.lockBar = switchOn(rd(raw, pTidLas));
    s.creep = rd(raw, pKryp);
    s.coldStart = rd(raw, pKall);
    s.clockSource = truncated(rd(raw, pClockSource));
    s.fine = switchOn(rd(raw, pFine));
    s.clockDepth = rd(raw, pClockDepth);
}

void refreshDeepValues(DeepValues& d, const RawParameters& raw)
{
    // Stored by deep row, not by host index, which is why a row number such as deep::lock + i can
    // index the result directly.
    for (int i = 0; i < kNumDeepParams; ++i)
        d[size_t(i)] = truncated(rd(raw, deepParam(i)));
}

DeepValues defaultDeepValues()
{
    DeepValues d {};
    // Taken from the table alone, so it works without any raw parameters.
    for (int i = 0; i < kNumDeepParams; ++i)
        d[size_t(i)] = deepRow(i).defaultValue;
    return d;
}

} // namespace snurk
