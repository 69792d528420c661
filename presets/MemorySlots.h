#pragma once
// Eight memory slots, A to H: per step a, b, c, slap, tid, on, chance, ratchet,
// every N and channel, and a loop length. A slot plays instead of the panel,
// morphs toward another slot or the panel, and chains with the others bar by
// bar. Each slot's write counter is a sequence lock: odd while written.

#include "processor/PanelSnapshot.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace snurk {

constexpr int kMemorySlots = 8;
constexpr int kSlotValuesPerStep = 10;
constexpr int kSlotValues = kSteps * kSlotValuesPerStep;   // 120

// value order within a step
enum SlotValue { slotValA, slotValB, slotValC, slotValSlap, slotValTid, slotValOn, slotValChance, slotValRatchet,
                 slotValEveryN, slotValChannel };

using SlotValues = std::array<float, kSlotValues>;

struct MemorySlot {
    std::array<std::atomic<float>, kSlotValues> values;
    std::atomic<int> length { 0 };              // 0: empty
    std::atomic<uint32_t> writeCounter { 0 };

    MemorySlot();

    // One whole write, bracketed by the write counter.
    void write(const SlotValues& v, int newLength);
    // A consistent copy; false when the slot is empty or was being written.
    bool read(SlotValues& v, int& outLength) const;
};

using MemoryBank = std::array<MemorySlot, kMemorySlots>;

// Store: the current values of the steps as a slot would hold them (slap 0
// while SLAP PA is off, tid 0.5 while TID PA is off).
SlotValues captureSlotValues(const RawParameters& raw);

// The length Store gives a slot: 12 with RESET below 2, else RESET - 1.
int storeLength(const RawParameters& raw);

// Chain bookkeeping of the block loop.
struct ChainState {
    int barCounter = 0;
    int chainPosition = 0;
    int effectiveSlot = 0;     // 0: the panel, 1 ... 8: slots A ... H
    bool wasRunning = false;

    void restart() { barCounter = 0; chainPosition = 0; wasRunning = false; }
};

// The slot the chain or the Memory row picks now (an empty slot counts as
// the panel). On a bar tick the bar counter and chain position move first.
int chainCandidate(ChainState& chain, const DeepValues& deep, const MemoryBank& slots, bool barTick);

// The variation amount for the engine: Variation in the first bar of every
// period of Bars bars, else 0.
float variationGate(const ChainState& chain, const DeepValues& deep);

// Memory and morph over the block's panel values: `panel` starts as a copy
// of the values read for this block, `deep` as the live deep values; both
// receive the overlay (chance, ratchet, every N and channel go into `deep`).
// Returns whether anything was applied.
bool applyMemory(PanelSnapshot& panel, DeepValues& deep, int effectiveSlot, const MemoryBank& slots);

// Whether applyMemory could apply anything now: a slot plays, or a filled
// slot is morphed towards (a cheap look that may say yes too often).
bool memoryMayApply(const DeepValues& deep, int effectiveSlot, const MemoryBank& slots);

} // namespace snurk
