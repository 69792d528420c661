#pragma once
// Everything that crosses between the audio thread and the other threads:
// request bytes, the bulk-write counter, the controller-learn and recording
// tables, the published values and the clock-port exchange. All lock-free
// atomics; no field here is ever guarded by a lock.

#include "presets/MemorySlots.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace snurk {

// The four values the MIDI clock ports and the block loop exchange.
struct ClockPortLink {
    std::atomic<int> transportRequest { 0 };   // +1 start/continue, -1 stop
    std::atomic<double> clockInTempo { 0.0 };  // BPM estimated from incoming clock
    std::atomic<double> clockOutTempo { 120.0 };
    std::atomic<bool> clockOutRunning { false };
};

struct SharedState {
    // odd while a bulk writer (state restore, preset apply, slot recall) writes
    std::atomic<uint32_t> presetChangeCounter { 0 };
    // moves on after any parameter took a new value (once the value is there
    // to read): the block loop reads the parameters again only when it moved
    std::atomic<uint32_t> parameterGeneration { 0 };

    // requests: set to 1 by the sender, consumed once per block by exchange
    std::atomic<uint8_t> restartRequest { 0 };
    std::atomic<uint8_t> startStopRequest { 0 };
    std::atomic<uint8_t> stepRequest { 0 };
    std::atomic<uint8_t> homeRequest { 0 };
    std::atomic<uint8_t> panicRequest { 0 };
    std::atomic<uint8_t> resyncRequest { 0 };

    // controller learn and note recording
    std::atomic<int> learnTarget { -1 };
    std::atomic<int> lastLearnedCc { -1 };
    std::array<std::atomic<int>, 128> ccMap;
    std::array<std::atomic<int>, 128> ccPending;
    std::array<std::atomic<int>, 36> recordPending;
    std::atomic<int> recordCounter { 0 };

    // published by the audio thread
    std::atomic<int> publishedStep { -1 };
    std::atomic<uint8_t> publishedRunning { 0 };
    std::atomic<uint8_t> publishedGate { 0 };
    std::atomic<int> publishedPosB { 0 };
    std::atomic<int> publishedPosC { 0 };
    std::atomic<double> publishedTempo { 120.0 };
    std::atomic<int> publishedSlot { 0 };

    ClockPortLink ports;

    // memory slots A ... H, written by Store and state restore, read by the
    // block loop and the state writer under their own write counters
    MemoryBank memorySlots;

    SharedState()
    {
        for (auto& v : ccMap) v.store(-1);
        for (auto& v : ccPending) v.store(-1);
        for (auto& v : recordPending) v.store(-1);
    }

    // Bulk writers and slot writers take turns among themselves (a host may
    // restore a state on its own thread while the panel stores a slot). The
    // audio thread never takes this lock; it only reads the counters.
    std::recursive_mutex writers;
    int bulkDepth = 0;   // bulk writes under way on the thread holding `writers`

    // One bulk write of parameters: the block loop drops any block that
    // overlaps it. A bulk write inside another (a bank entry restored as one
    // edit, say) belongs to the outer one: the count stays odd until it ends.
    struct BulkWrite {
        explicit BulkWrite(SharedState& s) : shared(s), turn(s.writers)
        {
            if (shared.bulkDepth++ > 0)
                return;
            shared.presetChangeCounter.fetch_add(1, std::memory_order_relaxed);
            // the odd count is seen before any value written after it
            std::atomic_thread_fence(std::memory_order_release);
        }
        ~BulkWrite()
        {
            if (--shared.bulkDepth == 0)
                shared.presetChangeCounter.fetch_add(1, std::memory_order_release);
        }
        BulkWrite(const BulkWrite&) = delete;
        BulkWrite& operator=(const BulkWrite&) = delete;
        SharedState& shared;
        std::lock_guard<std::recursive_mutex> turn;
    };
};

} // namespace snurk
