#pragma once
// Rounding as the output engine does it: to the nearest integer, halves away
// from zero, exactly and the same on every system. glibc's std::lround gives
// the same for every finite value in range; MinGW's rounds the largest double
// below one half up. No library call on the paths that run per sample and per
// message.

#include <cmath>
#include <cstdint>

namespace snurk {

inline int64_t roundHalfAway(double x)
{
    const int64_t whole = int64_t(x);        // towards zero
    const double rest = x - double(whole);    // exact
    if (rest >= 0.5)
        return whole + 1;
    if (rest <= -0.5)
        return whole - 1;
    return whole;
}

// The same rounding for a value of any size, as a double (NaN stays NaN;
// beyond 2^52 every double is whole already).
inline double roundedHalfAway(double x)
{
    return std::fabs(x) < 4503599627370496.0 ? double(roundHalfAway(x)) : x;
}

} // namespace snurk
