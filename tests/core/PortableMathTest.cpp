// The portable transcendental functions: within an ulp of the C library over
// the ranges the instrument calls them with (and far beyond), within an ulp of
// correctly rounded values where argument reduction is hardest, exact where
// the result is representable, and the C library's answers at the edges.

#include "engine/PortableMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace snurk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

// How many doubles lie between a and b (0 for equal values and for two NaNs;
// -0 and +0 count as equal here, the sign of zero is checked where it matters)
int64_t ulpDistance(double a, double b)
{
    if (a != a || b != b)
        return (a != a && b != b) ? 0 : std::numeric_limits<int64_t>::max();
    if (a == b)
        return 0;
    auto ordered = [](double x) {
        int64_t i;
        std::memcpy(&i, &x, sizeof i);
        return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

bool signBit(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return (b >> 63) != 0;
}

struct Sweep {
    const char* what;
    std::function<double(double)> ours, library;
    double lo, hi;
    bool logarithmic;   // spread over the binades, for ranges of many decades
};

// glibc's functions are within about half an ulp of the true value almost
// everywhere, so one ulp from them is within about one and a half of it
// (its worst case for sin is in the next test). Other C libraries are no such
// yardstick: MinGW-w64's sin is off by millions of ulps next to multiples of
// pi, which is why the instrument has its own functions.
//
// Besides the one ulp, at most one result in a hundred may differ from
// glibc's at all: the functions are meant to round almost always as a
// correctly rounded one would (an error of half an ulp more, from a term left
// out, shows as some per cent), and that keeps the instrument's output where
// it was with glibc's functions in all but very rare cases.
#if defined(__GLIBC__)
constexpr bool kLibraryIsAYardstick = true;
#else
constexpr bool kLibraryIsAYardstick = false;
#endif

TEST(PortableMath, StaysWithinAnUlpOfTheCLibraryOverDenseSweeps)
{
    if (!kLibraryIsAYardstick)
        GTEST_SKIP() << "this C library is not accurate enough to compare with";

    const auto libSin = [](double x) { return std::sin(x); };
    const auto libExp = [](double x) { return std::exp(x); };
    const auto libExp2 = [](double x) { return std::exp2(x); };
    const auto libLog2 = [](double x) { return std::log2(x); };
    const auto pow120 = [](double x) { return pmath::pow(120.0, x); };
    const auto libPow120 = [](double x) { return std::pow(120.0, x); };
    const auto pow2 = [](double x) { return pmath::pow(2.0, x); };
    const auto libPow2 = [](double x) { return std::pow(2.0, x); };
    const std::vector<Sweep> sweeps = {
        // what the instrument calls
        { "sin, the LFOs", pmath::sin, libSin, 0.0, 6.3, false },
        { "sin, random patterns", pmath::sin, libSin, 0.0, 13.0, false },
        { "sin, factory presets", pmath::sin, libSin, 0.0, 64.0, false },
        { "sin, cold start drift", pmath::sin, libSin, -2e5, 2e5, false },
        { "exp, glide", pmath::exp, libExp, -0.07, 0.0, false },
        { "exp, cold start decay", pmath::exp, libExp, -750.0, 0.0, false },
        { "exp2, time factors", pmath::exp2, libExp2, -1.0, 1.0, false },
        { "exp2, clock inputs", pmath::exp2, libExp2, 0.0, 10.0, false },
        { "exp2, clock modulation", pmath::exp2, libExp2, -2.0, 2.0, false },
        { "log2, divide and multiply", pmath::log2, libLog2, 1.0, 8.0, false },
        { "log2, typed time factors", pmath::log2, libLog2, 0.25, 4.0, false },
        { "pow, free running speed", pow120, libPow120, 0.0, 1.0, false },
        { "pow, time factor text", pow2, libPow2, -1.0, 1.0, false },
        // and well beyond
        { "sin, up to the end of the short reduction", pmath::sin, libSin, 1e5, 1048575.0, false },
        { "sin, beyond it", pmath::sin, libSin, 1048576.0, 1e9, false },
        { "sin, large", pmath::sin, libSin, 1e9, kMax, true },
        { "sin, small", pmath::sin, libSin, 0x1p-40, 1.0, true },
        { "exp, everything finite", pmath::exp, libExp, -745.2, 709.78, false },
        { "exp, near zero", pmath::exp, libExp, 0x1p-60, 0.5, true },
        { "exp2, everything finite", pmath::exp2, libExp2, -1075.0, 1023.99, false },
        { "log2, near one", pmath::log2, libLog2, 0.999, 1.001, false },
        { "log2, every positive double", pmath::log2, libLog2, 0x1p-1074, kMax, true },
        { "pow, 120 to anything finite", pow120, libPow120, -148.0, 148.0, false },
        { "pow, 2 to anything finite", pow2, libPow2, -1075.0, 1023.99, false },
    };

    constexpr int kEven = 100000, kRandom = 100000;
    std::mt19937_64 rng(20240611);
    for (const Sweep& s : sweeps) {
        int64_t worst = 0;
        double worstAt = 0.0;
        int count = 0, same = 0;
        // evenly spaced or, for the logarithmic ones, a random mantissa in each binade
        const int loExp = std::ilogb(s.lo), hiExp = std::ilogb(s.hi);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < kEven + kRandom; ++i) {
            double x;
            if (s.logarithmic) {
                const int e = loExp + int(unit(rng) * double(hiExp - loExp + 1));
                x = std::ldexp(1.0 + unit(rng), std::min(e, hiExp));
                if (!(x >= s.lo && x <= s.hi))
                    continue;
            } else if (i < kEven) {
                x = s.lo + (s.hi - s.lo) * double(i) / double(kEven - 1);
            } else {
                x = s.lo + (s.hi - s.lo) * unit(rng);
            }
            const int64_t d = ulpDistance(s.ours(x), s.library(x));
            ++count;
            same += d == 0;
            if (d > worst) {
                worst = d;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1) << s.what << " over [" << s.lo << ", " << s.hi << "]: " << worst
                            << " ulp at " << std::hexfloat << worstAt;
        EXPECT_LE(count - same, count / 100) << s.what << ": " << count - same << " of " << count << " differ";
    }

    // pow with bases over many decades and exponents that keep the result finite
    int64_t worst = 0;
    double worstBase = 0.0, worstExponent = 0.0;
    constexpr int kPairs = 200000;
    int differ = 0;
    for (int i = 0; i < kPairs; ++i) {
        const double base = std::ldexp(1.0 + std::uniform_real_distribution<double>(0.0, 1.0)(rng),
                                       std::uniform_int_distribution<int>(-1000, 1000)(rng));
        const double target = std::uniform_real_distribution<double>(-1000.0, 1000.0)(rng);
        const double x = i % 2 == 0 ? target / std::log2(base)
                                    : std::uniform_real_distribution<double>(-4.0, 4.0)(rng);
        const int64_t d = ulpDistance(pmath::pow(base, x), std::pow(base, x));
        differ += d != 0;
        if (d > worst) {
            worst = d;
            worstBase = base;
            worstExponent = x;
        }
    }
    EXPECT_LE(worst, 1) << "pow: " << worst << " ulp at " << std::hexfloat << worstBase << " ^ " << worstExponent;
    EXPECT_LE(differ, kPairs / 100) << "pow: " << differ << " of " << kPairs << " differ";
}

// Correctly rounded values (to 4000 bits with mpmath) where the C libraries
// are weakest: sin next to multiples of pi (the ratios from the continued
// fraction of pi, and the double nearest a multiple of pi/2 of all, whose sine
// glibc gets two ulps wrong), the switch between the two argument reductions,
// and results near the underflow and overflow.
TEST(PortableMath, StaysWithinAnUlpOfCorrectlyRoundedValues)
{
    struct Case {
        const char* what;
        double x, y, expected;
    };
    const Case cases[] = {
        { "sin", 0x1.921fb54442d18p+1, 0.0, 0x1.1a62633145c07p-53 },
        { "sin", 0x1.921fb54442d18p+2, 0.0, -0x1.1a62633145c07p-52 },
        { "sin", 0x1.2d97c7f3321d2p+3, 0.0, 0x1.a79394c9e8a0ap-52 },
        { "sin", 0x1.5fdbbe9bba775p+4, 0.0, 0x1.ee2c2d963a10cp-51 },
        { "sin", 0x1.1475cc9eedf01p+7, 0.0, 0x1.3ddc5bce200bbp-47 },
        { "sin", 0x1.16d0fc2ed4544p+11, 0.0, -0x1.53cb37c6a9dcfp-43 },
        { "sin", 0x1.3f0be944cf159p+18, 0.0, 0x1.14bb749c1d4bep-36 },
        { "sin", 0x1.4022ba40fde9fp+18, 0.0, 0x1.d9f0c02c1c0a4p-36 },
        { "sin", 0x1.3f9751c2e67fcp+19, 0.0, -0x1.8a6a971ffd7cep-37 },
        { "sin", 0x1.dfa8aee36574bp+19, 0.0, 0x1.60d9f443e5375p-36 },
        { "sin", 0x1.3fba2be26c5a5p+21, 0.0, -0x1.c0702c61068a0p-33 },
        { "sin", 0x1.b7a4579b45b77p+21, 0.0, -0x1.6bab1227761cfp-33 },
        { "sin", 0x1.99a9ccad0f603p+23, 0.0, -0x1.5f5bbd7aa90cdp-31 },
        { "sin", 0x1.03c97149f0670p+24, 0.0, 0x1.fb8f070f347a7p-31 },
        { "sin", 0x1.6ac5b262ca1ffp+849, 0.0, 0x1.0000000000000p+0 },
        { "sin", 0x1.6ac5b262ca1ffp+850, 0.0, -0x1.14ae72e6ba22fp-60 },
        { "sin", 0x1.921fb54442d18p+0, 0.0, 0x1.0000000000000p+0 },
        { "sin", 0x1.921fb54442d18p-1, 0.0, 0x1.6a09e667f3bccp-1 },
        { "sin", 0x1.921fb54442d19p-1, 0.0, 0x1.6a09e667f3bcdp-1 },
        { "sin", 0x1.fffffffffffffp+19, 0.0, 0x1.526ccb2de52a8p-2 },
        { "sin", 0x1.0000000000000p+20, 0.0, 0x1.526ccb2fc8656p-2 },
        { "sin", 0x1.86a0000000000p+16, 0.0, 0x1.24daa9c527e96p-5 },
        { "sin", 0x1.0f0cf064dd592p+73, 0.0, -0x1.b453ab76bf397p-1 },
        { "sin", 0x1.fffffffffffffp+1023, 0.0, 0x1.452fc98b34e97p-8 },
        { "exp", -0x1.74910d52d3051p+9, 0.0, 0x0.0000000000001p-1022 },
        { "exp", -0x1.6232bdd7abcd2p+9, 0.0, 0x1.000000000007cp-1022 },
        { "exp", 0x1.62e42fefa39efp+9, 0.0, 0x1.fffffffffff2ap+1023 },
        { "exp", -0x1.5555555555555p-7, 0.0, 0x1.fab1c0ce7a11bp-1 },
        { "exp", -0x1.5d0f56ec91e57p-14, 0.0, 0x1.fff517a30792ap-1 },
        { "exp", 0x1.b7cdfd9d7bdbbp-34, 0.0, 0x1.000000006df38p+0 },
        { "exp", -0x1.aaaaaaaaaaaabp+1, 0.0, 0x1.243dc957d03eep-5 },
        { "exp2", 0x1.0000000000000p-1, 0.0, 0x1.6a09e667f3bcdp+0 },
        { "exp2", -0x1.0000000000000p-1, 0.0, 0x1.6a09e667f3bcdp-1 },
        { "exp2", 0x1.fffffffffffffp-2, 0.0, 0x1.6a09e667f3bccp+0 },
        { "exp2", -0x1.0ca0000000000p+10, 0.0, 0x0.0000000000001p-1022 },
        { "exp2", -0x1.ff40000000000p+9, 0.0, 0x0.b504f333f9de6p-1022 },
        { "exp2", 0x1.fffffffffffffp+9, 0.0, 0x1.ffffffffffd3ap+1023 },
        { "exp2", 0x1.5555555555555p-2, 0.0, 0x1.428a2f98d728bp+0 },
        { "log2", 0x1.8000000000000p+1, 0.0, 0x1.95c01a39fbd68p+0 },
        { "log2", 0x1.4000000000000p+2, 0.0, 0x1.2934f0979a371p+1 },
        { "log2", 0x1.8000000000000p+2, 0.0, 0x1.4ae00d1cfdeb4p+1 },
        { "log2", 0x1.c000000000000p+2, 0.0, 0x1.675767f54042dp+1 },
        { "log2", 0x1.999999999999ap-4, 0.0, -0x1.a934f0979a371p+1 },
        { "log2", 0x1.0000000000001p+0, 0.0, 0x1.71547652b82fdp-52 },
        { "log2", 0x1.fffffffffffffp-1, 0.0, -0x1.71547652b82fep-53 },
        { "log2", 0x1.6a09e667f3bcdp-1, 0.0, -0x1.ffffffffffffep-2 },
        { "log2", 0x1.fffffffffffffp+1023, 0.0, 0x1.0000000000000p+10 },
        { "pow", 0x1.e000000000000p+6, 0x1.0000000000000p-1, 0x1.5e8add236a58fp+3 },
        { "pow", 0x1.e000000000000p+6, 0x1.5555555555555p-2, 0x1.3bacd6561ff5dp+2 },
        { "pow", 0x1.e000000000000p+6, 0x1.fffffffffffffp-1, 0x1.dfffffffffffcp+6 },
        { "pow", 0x1.e000000000000p+6, 0x1.70ef54646d497p-57, 0x1.0000000000000p+0 },
        { "pow", 0x1.4000000000000p+3, -0x1.4000000000000p+2, 0x1.4f8b588e368f1p-17 },
        { "pow", 0x1.000001ad7f29bp+0, 0x1.dcd6500000000p+29, 0x1.349445c228792p+144 },
        { "pow", 0x1.c000000000000p+2, -0x1.2c00000000000p+8, 0x1.bbb9b4e610170p-843 },
        { "pow", 0x1.56e1fc2f8f359p-997, -0x1.0000000000000p+0, 0x1.7e43c8800759bp+996 },
    };
    for (const Case& c : cases) {
        const std::string f = c.what;
        const double got = f == "sin" ? pmath::sin(c.x)
                         : f == "exp" ? pmath::exp(c.x)
                         : f == "exp2" ? pmath::exp2(c.x)
                         : f == "log2" ? pmath::log2(c.x)
                                       : pmath::pow(c.x, c.y);
        EXPECT_LE(ulpDistance(got, c.expected), 1)
            << std::hexfloat << c.what << " at " << c.x << " (exponent " << c.y << "): " << got << ", not "
            << c.expected;
    }
}

TEST(PortableMath, IsExactWhereTheResultIsRepresentable)
{
    for (int n = -1074; n <= 1023; ++n) {
        const double p = std::ldexp(1.0, n);
        EXPECT_EQ(pmath::exp2(double(n)), p) << "2^" << n;
        EXPECT_EQ(pmath::pow(2.0, double(n)), p) << "2^" << n;
        EXPECT_EQ(pmath::log2(p), double(n)) << "log2 2^" << n;
    }
    // integer powers up to 2^53
    for (int b = 3; b <= 1000; ++b) {
        double e = 1.0;
        for (int k = 1; e * b <= 0x1p53; ++k) {
            e *= b;
            EXPECT_EQ(pmath::pow(double(b), double(k)), e) << b << "^" << k;
        }
    }
    EXPECT_EQ(pmath::pow(4.0, 0.5), 2.0);
    EXPECT_EQ(pmath::pow(0.25, -1.5), 8.0);

    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const double b = std::ldexp(1.0 + std::uniform_real_distribution<double>(0.0, 1.0)(rng),
                                    std::uniform_int_distribution<int>(-1074, 1023)(rng));
        EXPECT_EQ(pmath::pow(b, 1.0), b) << std::hexfloat << b;
        EXPECT_EQ(pmath::pow(b, 0.0), 1.0) << std::hexfloat << b;
    }
    for (double b : { 0.0, 1.0, kInf, kNaN })
        EXPECT_EQ(pmath::pow(b, 0.0), 1.0) << b;

    // the panel's time factor text (pow) shows the factor the engine plays
    // (exp2): mostly exponents from the knob's range, now and then any
    for (int i = 0; i < 20000; ++i) {
        const double x = std::uniform_real_distribution<double>(-1100.0, 1100.0)(rng) / (i % 100 == 0 ? 1.0 : 500.0);
        EXPECT_EQ(pmath::pow(2.0, x), pmath::exp2(x)) << std::hexfloat << x;
    }

    EXPECT_EQ(pmath::exp(0.0), 1.0);
    EXPECT_EQ(pmath::exp(-0.0), 1.0);
    EXPECT_EQ(pmath::sin(0.0), 0.0);
    EXPECT_FALSE(signBit(pmath::sin(0.0)));
    EXPECT_TRUE(signBit(pmath::sin(-0.0)));
    EXPECT_EQ(pmath::log2(1.0), 0.0);
    EXPECT_FALSE(signBit(pmath::log2(1.0)));
}

TEST(PortableMath, GivesTheCLibrarysAnswersAtTheEdges)
{
    struct Case {
        const char* what;
        double value, expected;
    };
    const Case cases[] = {
        { "sin(NaN)", pmath::sin(kNaN), kNaN },
        { "sin(inf)", pmath::sin(kInf), kNaN },
        { "sin(-inf)", pmath::sin(-kInf), kNaN },
        { "sin(1e-300)", pmath::sin(1e-300), 1e-300 },
        { "sin(smallest subnormal)", pmath::sin(-0x1p-1074), -0x1p-1074 },
        { "exp(NaN)", pmath::exp(kNaN), kNaN },
        { "exp(inf)", pmath::exp(kInf), kInf },
        { "exp(-inf)", pmath::exp(-kInf), 0.0 },
        { "exp(709.79)", pmath::exp(709.79), kInf },
        { "exp(-745.2)", pmath::exp(-745.2), 0.0 },
        { "exp(-1e300)", pmath::exp(-1e300), 0.0 },
        { "exp2(NaN)", pmath::exp2(kNaN), kNaN },
        { "exp2(inf)", pmath::exp2(kInf), kInf },
        { "exp2(-inf)", pmath::exp2(-kInf), 0.0 },
        { "exp2(1024)", pmath::exp2(1024.0), kInf },
        { "exp2(-1075)", pmath::exp2(-1075.0), 0.0 },
        { "exp2(-1074.9)", pmath::exp2(-1074.9), 0x1p-1074 },
        { "exp2(1e300)", pmath::exp2(1e300), kInf },
        { "log2(NaN)", pmath::log2(kNaN), kNaN },
        { "log2(-1)", pmath::log2(-1.0), kNaN },
        { "log2(-inf)", pmath::log2(-kInf), kNaN },
        { "log2(0)", pmath::log2(0.0), -kInf },
        { "log2(-0)", pmath::log2(-0.0), -kInf },
        { "log2(inf)", pmath::log2(kInf), kInf },
        { "pow(NaN, 2)", pmath::pow(kNaN, 2.0), kNaN },
        { "pow(2, NaN)", pmath::pow(2.0, kNaN), kNaN },
        { "pow(1, NaN)", pmath::pow(1.0, kNaN), 1.0 },
        { "pow(1, inf)", pmath::pow(1.0, kInf), 1.0 },
        { "pow(-2, 0.5)", pmath::pow(-2.0, 0.5), kNaN },
        { "pow(0, 2)", pmath::pow(0.0, 2.0), 0.0 },
        { "pow(0, -2)", pmath::pow(0.0, -2.0), kInf },
        { "pow(inf, 0.5)", pmath::pow(kInf, 0.5), kInf },
        { "pow(inf, -0.5)", pmath::pow(kInf, -0.5), 0.0 },
        { "pow(2, inf)", pmath::pow(2.0, kInf), kInf },
        { "pow(2, -inf)", pmath::pow(2.0, -kInf), 0.0 },
        { "pow(0.5, inf)", pmath::pow(0.5, kInf), 0.0 },
        { "pow(0.5, -inf)", pmath::pow(0.5, -kInf), kInf },
        { "pow(2, 1024)", pmath::pow(2.0, 1024.0), kInf },
        { "pow(2, -1075)", pmath::pow(2.0, -1075.0), 0.0 },
        { "pow(10, 308.3)", pmath::pow(10.0, 308.3), kInf },
        { "pow(10, -400)", pmath::pow(10.0, -400.0), 0.0 },
        { "pow(1e300, 1e300)", pmath::pow(1e300, 1e300), kInf },
        { "pow(1 + ulp, 1e300)", pmath::pow(0x1.0000000000001p+0, 1e300), kInf },
        { "pow(1 - ulp, 1e300)", pmath::pow(0x1.fffffffffffffp-1, 1e300), 0.0 },
        { "pow(max, -1)", pmath::pow(kMax, -1.0), 0x1p-1024 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ulpDistance(c.value, c.expected), 0) << c.what << " = " << c.value << ", not " << c.expected;
}

} // namespace
} // namespace snurk
