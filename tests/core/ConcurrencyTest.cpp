// Bulk writers against the block loop: no block is computed from half a
// write, and no memory slot is read while it is half written. Also built
// with ThreadSanitizer.

#include "CoreFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace snurk;
using namespace snurk::test;

TEST(Concurrency, BlocksNeverSeeHalfABulkWrite)
{
    CoreFixture f;
    for (int step = 0; step < kSteps; ++step)
        for (StepField row : { stepA, stepB, stepC })
            f.set(stepParam(step, row), 0.0f);
    f.run(32);                          // the snapshot holds one whole state before the writer starts
    std::atomic<bool> done { false };
    std::atomic<int> writes { 0 };
    std::thread writer([&] {
        for (int k = 1; !done.load(); ++k) {
            {
                SharedState::BulkWrite bulk(f.shared);
                const float v = float(k % 1000) / 1000.0f;
                for (int step = 0; step < kSteps; ++step) {
                    f.set(stepParam(step, stepA), v);
                    f.set(stepParam(step, stepB), v);
                    f.set(stepParam(step, stepC), v);
                }
                f.set(deepParam(40), float(k % 100));
            }
            writes.fetch_add(1);
            if (k % 4 == 0)   // quiet moments in which blocks go through
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    int blocks = 0, mixed = 0;
    std::set<float> values;
    while ((blocks < 4000 || writes.load() < 200 || values.size() < 3) && blocks < 2000000) {
        f.run(32);
        const auto& s = f.loop->snapshot();
        for (int step = 0; step < kSteps; ++step)
            if (s.a[size_t(step)] != s.a[0] || s.b[size_t(step)] != s.a[0] || s.c[size_t(step)] != s.a[0])
                ++mixed;
        values.insert(s.a[0]);
        ++blocks;
    }
    done.store(true);
    writer.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(values.size(), 2u);      // blocks did see several writes
}

TEST(Concurrency, SlotsAreReadWholeOrNotAtAll)
{
    MemorySlot slot;
    std::atomic<bool> done { false };
    std::thread writer([&] {
        SlotValues v {};
        for (int k = 1; !done.load(); ++k) {
            v.fill(float(k));
            slot.write(v, 1 + k % 12);
            if (k % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    int whole = 0, torn = 0;
    for (int i = 0; i < 20000000 && (whole < 1000 || i < 20000); ++i) {
        SlotValues v {};
        int length = 0;
        if (!slot.read(v, length))
            continue;
        for (float x : v)
            torn += x != v[0] ? 1 : 0;
        torn += length < 1 ? 1 : 0;
        ++whole;
    }
    done.store(true);
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(whole, 0);
}
