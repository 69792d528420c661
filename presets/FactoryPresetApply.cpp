// Applying a factory preset: the entry's deep rows where they differ, then
// the panel, through the normal parameter path, as one bulk write. Chosen on
// the panel, the host is told the program changed; chosen by the host, it
// knows.

#include "engine/DeepTable.h"
#include "presets/FactoryPresets.h"
#include "processor/GestureWriter.h"
#include "processor/SnurkProcessor.h"

namespace {

// Rows a preset leaves alone: clock in and out, theme, wood, the MIDI
// routing rows and the song-section rows; and everything from 178 on.
bool presetOwnsDeepRow(int row)
{
    using namespace snurk;
    // The tests here use half-open row ranges, so they depend on the row order of the deep table:
    // a row inserted inside an excluded range is left alone by presets without further notice.
    if (row >= deep::dawGrid)
        return false;
    if (row == deep::clockIn || row == deep::clockOut || row == deep::panelTheme || row == deep::wood)
        return false;
    if (row >= deep::outChannel && row < deep::chainLink)
        return false;
    if (row >= deep::navSection && row < deep::moduleSlots)
        return false;
    return true;
}

} // namespace

// The index is checked before the history scope opens, so a bad one opens no edit. All parameter
// writes of the inner call then fall inside that single scope.
void SnurkProcessor::applyFactoryPreset(int index)
{
    if (index < 0 || index >= snurk::kFactoryPresets)
        return;
    snurk::EditHistory::Scope edit(history);
    writeFactoryPreset(index);
    updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

void SnurkProcessor::writeFactoryPreset(int index)
{
    using namespace snurk;
    if (index < 0 || index >= kFactoryPresets)
        return;
    const FactoryPreset& e = factoryPresets()[size_t(index)];
    const DeepValues deepValues = deepValuesForPreset(index);

    // Lives to the end of the function, so the deep rows, the panel values and both requests fall
    // within one bulk write. The writer is declared after it and is therefore destroyed first.
    SharedState::BulkWrite bulk(sharedState);
    currentPresetIndex = index;
    GestureWriter w(*this);

    // Compared as whole numbers, so a deep row already at its value gets no gesture. The panel
    // parameters further down are written without such a test.
    for (int row = 0; row < kDeepRows; ++row)
        if (presetOwnsDeepRow(row) && deepValues[size_t(row)] != truncated(w.currentValue(deepParam(row))))
            w.setWithGesture(deepParam(row), float(deepValues[size_t(row)]));

    w.setWithGesture(pRange5, 0.0f);
    w.setWithGesture(pMode, float(e.mode));
    w.setWithGesture(pReset, float(e.resetStep));
    // Lands in the middle of a band one eighth wide: index 5 gives 5.5 * 0.125 = 0.6875.
    w.setWithGesture(pSpeed, (float(e.speedIndex) + 0.5f) * 0.125f);
    w.setWithGesture(pSynk, 1.0f);
    w.setWithGesture(pDuty, e.duty);
    w.setWithGesture(pPortA, e.portA);
    w.setWithGesture(pPortB, e.portB);
    w.setWithGesture(pVaxelB, float(e.gearB));
    w.setWithGesture(pLangdB, float(e.lengthB));
    w.setWithGesture(pVaxelC, float(e.gearC));
    w.setWithGesture(pLangdC, float(e.lengthC));

    bool anySlap = false;
    for (int j = 0; j < kSteps; ++j) {
        // Twelve semitones either way reach the ends of the knob. A 7 becomes 0.79, and the 15
        // found in some hand-written rows is held at 1.0.
        w.setWithGesture(stepParam(j, stepA), juce::jlimit(0.0f, 1.0f, float(e.stepA[size_t(j)]) / 24.0f + 0.5f));
        w.setWithGesture(stepParam(j, stepB), e.stepB[size_t(j)]);
        w.setWithGesture(stepParam(j, stepC), e.stepC[size_t(j)]);
        w.setWithGesture(stepParam(j, stepSlap), e.slap[size_t(j)]);
        // skipStep counts from 1: a 4 matches j = 3, and 0 matches no step, which clears all
        // twelve cables.
        w.setWithGesture(stepParam(j, stepCable), j + 1 == e.skipStep ? 1.0f : 0.0f);
        anySlap = anySlap || e.slap[size_t(j)] > 0.001f;
    }
    w.setWithGesture(pSlapPa, anySlap ? 1.0f : 0.0f);

    bool anyTime = false;
    for (int j = 0; j < kSteps; ++j) {
        w.setWithGesture(stepParam(j, stepOn), (e.stepMask >> j) & 1u ? 1.0f : 0.0f);
        w.setWithGesture(stepParam(j, stepTid), e.time[size_t(j)]);
        // The exact comparison works because default entries hold 0.5 itself and a deviation of
        // zero also computes to 0.5.
        anyTime = anyTime || e.time[size_t(j)] != 0.5f;
    }
    w.setWithGesture(pTidPa, anyTime ? 1.0f : 0.0f);
    w.setWithGesture(pTidLas, 1.0f);

    w.setWithGesture(pKryp, e.creep);
    w.setWithGesture(pKall, e.coldStart);
    w.setWithGesture(pClockDepth, e.clockTarget != 0 ? 0.2f : 1.0f);
    sharedState.homeRequest.store(1);

    w.setWithGesture(pLin, 0.0f);
    w.setWithGesture(pX2, 0.0f);
    w.setWithGesture(pD2, 0.0f);
    w.setWithGesture(pCtill, float(e.clockTarget));
    w.setWithGesture(pClockSource, 0.0f);
    sharedState.resyncRequest.store(1);
}
