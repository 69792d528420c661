#include "presets/NavLink.h"

#include "engine/DeepTable.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace snurk {
namespace {

// Another process (or thread) may write the record at any time: every field
// is one relaxed atomic access, copied out once, and the compiler may not
// merge or move the counter reads. The fields lie on their own alignment in
// the page-aligned mapping.
template <typename T>
T fieldAt(const uint8_t* record, int offset)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "record fields are 32 or 64 bits");
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    const Bits bits = __atomic_load_n(reinterpret_cast<const Bits*>(record + offset), __ATOMIC_RELAXED);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int64_t counterAt(const uint8_t* record)
{
    return __atomic_load_n(reinterpret_cast<const int64_t*>(record + navfield::counter), __ATOMIC_ACQUIRE);
}

template <typename T>
void putAt(uint8_t* record, int offset, T value)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "record fields are 32 or 64 bits");
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits bits;
    std::memcpy(&bits, &value, sizeof bits);
    __atomic_store_n(reinterpret_cast<Bits*>(record + offset), bits, __ATOMIC_RELAXED);
}

} // namespace

NavRead readNavFields(const uint8_t* record)
{
    NavRead r;
    r.counterBefore = counterAt(record);
    r.magic = fieldAt<uint32_t>(record, navfield::magic);
    r.stamp = fieldAt<int64_t>(record, navfield::stamp);
    r.valid40 = fieldAt<int32_t>(record, navfield::valid40);
    r.valid104 = fieldAt<int32_t>(record, navfield::valid104);
    r.section = fieldAt<int32_t>(record, navfield::section);
    r.level = fieldAt<float>(record, navfield::level);
    r.second = fieldAt<float>(record, navfield::second);
    std::atomic_thread_fence(std::memory_order_acquire);
    r.counterAfter = counterAt(record);
    return r;
}

void applyNavRead(NavState& state, const NavRead& r, int64_t nowMs, double blockSeconds)
{
    // A publisher was rewriting the record (the counter changed, or it is odd
    // as a publisher leaves it while it writes): this block keeps the last
    // state. A publisher that stopped in the middle of a write leaves an odd
    // counter behind: once its time stamp is old the record counts as stale.
    const bool fresh = r.stamp > nowMs - 500 && r.stamp <= nowMs;
    if (r.counterAfter != r.counterBefore || ((r.counterBefore & 1) != 0 && fresh))
        return;

    const bool usable = r.magic == kNavMagic && fresh && (r.counterBefore & 1) == 0 && r.valid40 != 0
                        && r.valid104 != 0 && r.section >= navIntro && r.section <= navOutro
                        && std::isfinite(r.level) && std::isfinite(r.second);
    const float target = usable ? std::clamp(r.level, 0.0f, 1.0f) : 0.5f;
    state.active = usable;
    state.section = usable ? r.section : 0;
    state.level += (target - state.level) * float(std::clamp(4.0 * blockSeconds, 0.0, 1.0));
    if (!usable)
        state.level = 0.5f;
}

void readNav(NavState& state, const uint8_t* record, int64_t nowMs, double blockSeconds)
{
    applyNavRead(state, readNavFields(record), nowMs, blockSeconds);
}

NavBlock navForBlock(NavState& state, bool navOn, const uint8_t* record, int64_t nowMs, double blockSeconds,
                     const DeepValues& deep)
{
    NavBlock out;
    if (!navOn || record == nullptr)
        return out;
    readNav(state, record, nowMs, blockSeconds);
    if (!state.active)
        return out;
    out.mute = state.section == navIntro || state.section == navBreak;
    // Level 0 to 1 gives a factor of 0.5 to 1.5, with the resting level 0.5 at exactly 1.
    out.levelFactor = 0.5f + state.level;
    const int variation = std::clamp(deep[size_t(deep::navSection + state.section - 1)], 0, 6);
    out.variation = variation;
    // A chosen variation overrides the section: 3 plays even in the intro, 6 mutes even in the
    // drop.
    if (variation != 0)
        out.mute = variation == 6;
    return out;
}

void initialNavRecord(uint8_t* record)
{
    // a record of its own, not yet shared
    std::memset(record, 0, kNavRecordSize);
    const uint32_t magic = kNavMagic;
    const int32_t version = 1;
    std::memcpy(record + navfield::magic, &magic, sizeof magic);
    std::memcpy(record + navfield::version, &version, sizeof version);
}

void publishNavRecord(uint8_t* record, int section, float level, int64_t nowMs, float second, int32_t valid40,
                      int32_t valid104)
{
    auto* counter = reinterpret_cast<int64_t*>(record + navfield::counter);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
    putAt<int64_t>(record, navfield::stamp, nowMs);
    putAt<int32_t>(record, navfield::valid40, valid40);
    putAt<int32_t>(record, navfield::valid104, valid104);
    putAt<int32_t>(record, navfield::section, section);
    putAt<float>(record, navfield::level, level);
    putAt<float>(record, navfield::second, second);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
}

} // namespace snurk
