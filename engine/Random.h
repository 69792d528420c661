#pragma once
// The two random generators of the sequencer. Neither is shared with
// anything outside it.

#include <cstdint>

namespace snurk {

// 64-bit xorshift of the step engine: the Random and Walk directions and the
// knob creep. Seeded once per instance, never reseeded.
constexpr uint64_t kStepGeneratorSeed = 0x9e3779b97f4a7c15ull;

// Steps the generator and returns u = (x >> 11) * 2^-52, a double in 0 ... 2.
inline double stepGeneratorNext(uint64_t& x)
{
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return double(x >> 11) * (1.0 / 4503599627370496.0);   // 2^-52
}

// 32-bit xorshift of the output engine, reseeded from Seed at every output
// reset. Returns u = (x >> 8) * 2^-24, a float in 0 ... 1.
inline float outputGeneratorNext(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return float(x >> 8) * (1.0f / 16777216.0f);   // 2^-24
}

} // namespace snurk
