/*
 * Stores the twelve steps in slots, picks the slot to play and lays it over a block's values.
 * Captured values enter a slot through write(), and read() copies them out without a lock, both
 * relying on the slot's counter. During playback chainCandidate() moves the chain on and names a
 * slot, then applyMemory() mixes two sources into the panel and deep values. Slot number 0 stands
 * for the panel, and length 0 marks an empty slot.
 */
#include "presets/MemorySlots.h"

#include "engine/DeepTable.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {
namespace {

// the deep row of each per-step deep value in a slot
constexpr int kDeepRowOf[4] = { deep::chance, deep::ratchet, deep::everyN, deep::stepChannel };

inline float raw(const RawParameters& r, int index) { return r[size_t(index)]->load(std::memory_order_relaxed); }

bool slotUsable(int slot, const MemoryBank& slots, SlotValues& v, int& length)
{
    // Slot 0 must stop here, or slot - 1 would wrap to a huge index.
    if (slot < 1 || slot > kMemorySlots)
        return false;
    return slots[size_t(slot - 1)].read(v, length);
}

} // namespace

MemorySlot::MemorySlot()
{
    for (auto& v : values)
        v.store(0.0f, std::memory_order_relaxed);
}

// Expects one writer at a time: a second, overlapping one would turn the counter even while values
// are still changing.
void MemorySlot::write(const SlotValues& v, int newLength)
{
    writeCounter.fetch_add(1, std::memory_order_relaxed);
    // Keeps the value stores from showing ahead of the odd counter, so a reader that picks up a
    // new value also finds the counter changed.
    std::atomic_thread_fence(std::memory_order_release);
    for (int i = 0; i < kSlotValues; ++i)
        values[size_t(i)].store(v[size_t(i)], std::memory_order_relaxed);
    length.store(std::clamp(newLength, 0, 12), std::memory_order_relaxed);
    writeCounter.fetch_add(1, std::memory_order_release);
}

// On false, v and outLength may already be partly overwritten and must not be used.
bool MemorySlot::read(SlotValues& v, int& outLength) const
{
    const uint32_t before = writeCounter.load(std::memory_order_acquire);
    if ((before & 1u) != 0)
        return false;
    outLength = length.load(std::memory_order_relaxed);
    if (outLength <= 0)
        return false;
    for (int i = 0; i < kSlotValues; ++i)
        v[size_t(i)] = values[size_t(i)].load(std::memory_order_relaxed);
    // Holds the value loads ahead of the second counter load; without it a torn copy could pass
    // the check.
    std::atomic_thread_fence(std::memory_order_acquire);
    return writeCounter.load(std::memory_order_relaxed) == before;
}

SlotValues captureSlotValues(const RawParameters& r)
{
    SlotValues v {};
    const bool slapOn = switchOn(raw(r, pSlapPa));
    const bool tidOn = switchOn(raw(r, pTidPa));
    for (int n = 0; n < kSteps; ++n) {
        float* s = v.data() + n * kSlotValuesPerStep;
        s[slotValA] = raw(r, stepParam(n, stepA));
        s[slotValB] = raw(r, stepParam(n, stepB));
        s[slotValC] = raw(r, stepParam(n, stepC));
        s[slotValSlap] = slapOn ? raw(r, stepParam(n, stepSlap)) : 0.0f;
        s[slotValTid] = tidOn ? raw(r, stepParam(n, stepTid)) : 0.5f;
        s[slotValOn] = raw(r, stepParam(n, stepOn));
        // Relies on kDeepRowOf having the order of the last four slot values; for n = 2, chance
        // lands at 2 * 10 + 6 = 26.
        for (int d = 0; d < 4; ++d)
            s[slotValChance + d] = float(truncated(raw(r, deepParam(kDeepRowOf[d] + n))));
    }
    return v;
}

int storeLength(const RawParameters& r)
{
    // RESET 9 gives length 8, which applyMemory() turns back into 9.
    const int reset = truncated(raw(r, pReset));
    return reset < 2 ? 12 : std::min(reset - 1, 12);
}

int chainCandidate(ChainState& chain, const DeepValues& deep, const MemoryBank& slots, bool barTick)
{
    const int links = std::clamp(deep[deep::chain], 0, 8);
    const int bars = std::max(1, deep[deep::bars]);
    if (barTick) {
        ++chain.barCounter;
        // The counter has already moved, so with bars at 4 the position advances on ticks 4, 8 and
        // 12 after a restart.
        if (chain.barCounter % bars == 0)
            chain.chainPosition = links > 0 ? (chain.chainPosition + 1) % links : 0;
    }
    // The remainder covers a chain shortened since the last move: position 5 with 3 links reads
    // link index 2.
    int candidate = links > 0 ? deep[size_t(deep::chainLink + chain.chainPosition % links)] : deep[deep::memory];
    candidate = std::clamp(candidate, 0, kMemorySlots);
    if (candidate > 0 && slots[size_t(candidate - 1)].length.load(std::memory_order_relaxed) <= 0)
        candidate = 0;
    return candidate;
}

float variationGate(const ChainState& chain, const DeepValues& deep)
{
    const int bars = std::max(1, deep[deep::bars]);
    // With bars at 4, the variation passes while barCounter is 0, 4 or 8.
    return chain.barCounter % bars == 0 ? float(deep[deep::variation]) : 0.0f;
}

bool memoryMayApply(const DeepValues& deep, int effectiveSlot, const MemoryBank& slots)
{
    if (effectiveSlot >= 1 && effectiveSlot <= kMemorySlots)
        return true;
    const int target = std::clamp(deep[deep::target], 0, 8);
    return target >= 1 && deep[deep::morph] > 0
           && slots[size_t(target - 1)].length.load(std::memory_order_relaxed) > 0;
}

bool applyMemory(PanelSnapshot& panel, DeepValues& deep, int effectiveSlot, const MemoryBank& slots)
{
    SlotValues base, target;   // filled where usable
    int baseLength = 0, targetLength = 0;
    const bool haveBase = slotUsable(effectiveSlot, slots, base, baseLength);
    const bool haveTarget = slotUsable(std::clamp(deep[deep::target], 0, 8), slots, target, targetLength);
    const float m = float(std::clamp(deep[deep::morph], 0, 100)) / 100.0f;

    // The loop length comes from the base alone and is not morphed.
    if (haveBase)
        panel.reset = baseLength >= 12 ? 0 : baseLength + 1;
    // Without a base, a target counts only at a morph above 0; otherwise panel and deep stay
    // untouched.
    if (!haveBase && !(haveTarget && m > 0.0f))
        return haveBase;

    // the panel as a source holds what it plays: no drag while SLAP PA is
    // off, neutral time while TID PA is off
    SlotValues live {};
    // Must run before the mix overwrites panel and deep, since either side of the mix may be this
    // copy.
    for (int n = 0; n < kSteps; ++n) {
        float* s = live.data() + n * kSlotValuesPerStep;
        s[slotValA] = panel.a[size_t(n)];
        s[slotValB] = panel.b[size_t(n)];
        s[slotValC] = panel.c[size_t(n)];
        s[slotValSlap] = panel.slapOn ? panel.slap[size_t(n)] : 0.0f;
        s[slotValTid] = panel.timeOn ? panel.time[size_t(n)] : 0.5f;
        s[slotValOn] = panel.stepOn[size_t(n)] ? 1.0f : 0.0f;
        for (int d = 0; d < 4; ++d)
            s[slotValChance + d] = float(deep[size_t(kDeepRowOf[d] + n)]);
    }
    const SlotValues& from = haveBase ? base : live;
    const SlotValues& to = haveTarget ? target : live;

    for (int n = 0; n < kSteps; ++n) {
        const int o = n * kSlotValuesPerStep;
        auto mix = [&](int i) { return from[size_t(o + i)] + (to[size_t(o + i)] - from[size_t(o + i)]) * m; };
        panel.a[size_t(n)] = mix(slotValA);
        panel.b[size_t(n)] = mix(slotValB);
        panel.c[size_t(n)] = mix(slotValC);
        panel.slap[size_t(n)] = mix(slotValSlap);
        panel.time[size_t(n)] = mix(slotValTid);
        // An on step morphing to off is still on at morph 50 (0.5) and off at 51 (0.49).
        panel.stepOn[size_t(n)] = mix(slotValOn) >= 0.5f;
        for (int d = 0; d < 4; ++d) {
            const int row = kDeepRowOf[d] + n;
            const DeepRow info = deepRow(row);
            const double v = double(mix(slotValChance + d));
            // NaN and infinity take the row's default; the wide clamp bounds the number before it
            // becomes an integer.
            const int64_t rounded = std::isfinite(v) ? roundHalfAway(std::clamp(v, -1.0e6, 1.0e6)) : info.defaultValue;
            deep[size_t(row)] = int(std::clamp<int64_t>(rounded, info.minimum, info.maximum));
        }
    }
    // An off switch is already in the mix as slap 0 or time 0.5, so both go on to match the mixed
    // values.
    panel.slapOn = true;
    panel.timeOn = true;
    return true;
}

} // namespace snurk
