#pragma once
// How many objects of a class are alive: a member of this type counts its
// owner in and out. The editor's classes carry one, so that opening and
// closing windows can be shown to leave nothing behind in any build.

#include <atomic>

template <typename Owner>
class LiveCount {
public:
    LiveCount() noexcept { counter().fetch_add(1, std::memory_order_relaxed); }
    LiveCount(const LiveCount&) noexcept : LiveCount() {}
    LiveCount& operator=(const LiveCount&) noexcept { return *this; }
    ~LiveCount() { counter().fetch_sub(1, std::memory_order_relaxed); }

    static int alive() noexcept { return counter().load(std::memory_order_relaxed); }

private:
    static std::atomic<int>& counter() noexcept
    {
        static std::atomic<int> count { 0 };
        return count;
    }
};
