#pragma once
// The ring of emitted events that the clip export reads: 32768 words of
// tick << 24 | status << 16 | data1 << 8 | data2, 960 ticks per beat.

#include <atomic>
#include <cstdint>
#include <memory>

namespace snurk {

struct ExportFifo {
    static constexpr uint64_t kSize = 32768;

    std::unique_ptr<std::atomic<uint64_t>[]> words;
    std::atomic<uint64_t> writeCount { 0 };
    double baseTick = 0.0;   // audio thread only: tick at the start of the block

    ExportFifo() : words(new std::atomic<uint64_t>[kSize])
    {
        for (uint64_t i = 0; i < kSize; ++i)
            words[i].store(0, std::memory_order_relaxed);
    }

    void push(uint64_t word)
    {
        const uint64_t n = writeCount.load(std::memory_order_relaxed);
        words[n % kSize].store(word, std::memory_order_relaxed);
        writeCount.store(n + 1, std::memory_order_release);
    }

    static uint64_t pack(int64_t tick, uint8_t status, uint8_t data1, uint8_t data2)
    {
        return (uint64_t(tick) << 24) | (uint64_t(status) << 16) | (uint64_t(data1) << 8) | data2;
    }
};

} // namespace snurk
