#include "engine/PortableMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Every product and sum below has to be rounded on its own: a fused
// multiply-add would change the last bits from one build to the next and break
// the exact products. Baseline x86-64 has none to fuse; this keeps a build for
// a newer CPU from fusing them.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace snurk::pmath {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint64_t kMantissa = (uint64_t(1) << 52) - 1;

inline uint64_t bitsOf(double x)
{
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

inline double fromBits(uint64_t b)
{
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// 2^k for k in [-1022, 1023]
inline double pow2(int k) { return fromBits(uint64_t(k + 1023) << 52); }

// x * 2^k for |x| in [0.5, 2] and k in [-1076, 1025]: exact, or rounded once
// where the result is subnormal or overflows (ldexp's result, without the call)
inline double scale2(double x, int k)
{
    if (k > 1023)
        return x * pow2(1023) * pow2(k - 1023);
    if (k < -1022)
        return x * pow2(k + 54) * pow2(-54);   // normal first, then one rounding
    return x * pow2(k);
}

// --- double-double arithmetic: a value as an unevaluated sum hi + lo ------

struct DD {
    double hi, lo;
};

// a + b = hi + lo exactly (Knuth)
inline DD twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return { s, (a - (s - bb)) + (b - bb) };
}

// the same for |a| >= |b| or a == 0 (Dekker)
inline DD fastTwoSum(double a, double b)
{
    const double s = a + b;
    return { s, b - (s - a) };
}

// a = hi + lo with 26 and 27 bits (Veltkamp); |a| < 2^995
inline DD split(double a)
{
    const double c = 134217729.0 * a;   // 2^27 + 1
    const double hi = c - (c - a);
    return { hi, a - hi };
}

// a * b = hi + lo exactly (Dekker), barring underflow
inline DD twoProd(double a, double b)
{
    const double p = a * b;
    const DD x = split(a), y = split(b);
    return { p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo };
}

inline DD ddAdd(DD a, DD b)
{
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s = fastTwoSum(s.hi, s.lo + t.hi);
    return fastTwoSum(s.hi, s.lo + t.lo);
}

inline DD ddMul(DD a, DD b)
{
    const DD p = twoProd(a.hi, b.hi);
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DD ddMul(DD a, double b)
{
    const DD p = twoProd(a.hi, b);
    return fastTwoSum(p.hi, p.lo + a.lo * b);
}

// --- constants (nearest doubles; the pairs are double-doubles) --------------

constexpr DD kLn2 = { 0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56 };
// ln 2 for Cody and Waite: 42 bits, so that k * kLn2Head is exact for |k| < 2^11
constexpr double kLn2Head = 0x1.62e42fefa3800p-1;
constexpr double kLn2Tail = 0x1.ef35793c76730p-45;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr DD kTwoOverLn2 = { 0x1.71547652b82fep+1, 0x1.777d0ffda0d24p-55 };

constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;

// pi/2 for Cody and Waite: three pieces of 33 bits (k * piece exact for
// k < 2^20) and the rest, 152 bits in all
constexpr double kPio2Piece1 = 0x1.921fb54400000p+0;
constexpr double kPio2Piece2 = 0x1.0b4611a600000p-34;
constexpr double kPio2Piece3 = 0x1.3198a2e000000p-69;
constexpr double kPio2Piece4 = 0x1.b839a252049c1p-104;
constexpr DD kPio2 = { 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54 };
constexpr double kPio4 = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// 2/pi in binary, 32 bits a word: 2/pi = sum of k2OverPi[j] * 2^(-32 (j + 1)).
// Enough for the largest double (the reduction reads words up to 37).
constexpr uint32_t k2OverPi[40] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561,
    0xb7246e3a, 0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484,
    0xe99c7026, 0xb45f7e41, 0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f,
    0xef2f118b, 0x5a0a6d1f, 0x6d367ecf, 0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b,
    0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08, 0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d,
};

// 1/n! for n = 3 ... 14
constexpr double kExpCoeff[12] = {
    0x1.5555555555555p-3, 0x1.5555555555555p-5, 0x1.1111111111111p-7, 0x1.6c16c16c16c17p-10,
    0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19, 0x1.27e4fb7789f5cp-22,
    0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33, 0x1.93974a8c07c9dp-37,
};

// sin: 1/5!, -1/7!, ... -1/19!; cos: 1/4!, -1/6!, ... -1/18!
constexpr double kSinCoeff[8] = {
    0x1.1111111111111p-7, -0x1.a01a01a01a01ap-13, 0x1.71de3a556c734p-19, -0x1.ae64567f544e4p-26,
    0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49, -0x1.2f49b46814157p-57,
};
constexpr double kCosCoeff[8] = {
    0x1.5555555555555p-5, -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22,
    0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53,
};
constexpr DD kSixth = { 0x1.5555555555555p-3, 0x1.5555555555555p-57 };

// 1/(2n + 1) for n = 4 ... 14; 1/3, 1/5 and 1/7 as double-doubles
constexpr double kAtanhCoeff[11] = {
    0x1.c71c71c71c71cp-4, 0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4, 0x1.1111111111111p-4,
    0x1.e1e1e1e1e1e1ep-5, 0x1.af286bca1af28p-5, 0x1.8618618618618p-5, 0x1.642c8590b2164p-5,
    0x1.47ae147ae147bp-5, 0x1.2f684bda12f68p-5, 0x1.1a7b9611a7b96p-5,
};
constexpr DD kThird = { 0x1.5555555555555p-2, 0x1.5555555555555p-56 };
constexpr DD kFifth = { 0x1.999999999999ap-3, -0x1.999999999999ap-57 };
constexpr DD kSeventh = { 0x1.2492492492492p-3, 0x1.2492492492492p-57 };

// --- exponentials -----------------------------------------------------------

// exp(th + tl) for |th| <= 0.35, |tl| tiny beside it, in [0.7, 1.42]: the
// Taylor series to t^14 (the first term left out is below 2^-62 of the
// result). 1 + t + t^2/2 are summed exactly, so the result is the rounding of
// a value within about 0.03 ulp of the true one.
double expKernel(double th, double tl)
{
    double q = kExpCoeff[11];
    for (int i = 10; i >= 0; --i)
        q = q * th + kExpCoeff[i];
    const double cubic = th * th * th * q;      // t^3/3! + ... + t^14/14!
    const DD sq = twoProd(th, th);
    const DD a = twoSum(1.0, th);
    const DD b = twoSum(a.hi, 0.5 * sq.hi);
    const double lo = cubic + ((a.lo + b.lo) + 0.5 * sq.lo);
    // exp(th + tl) = exp(th) (1 + tl) to far below an ulp
    return b.hi + (lo + tl * b.hi);
}

// 2^(yh + yl) for a double-double exponent
double exp2Pair(double yh, double yl)
{
    if (yh != yh)
        return yh + yh;
    if (yh >= 1025.0)
        return kInf;
    if (yh <= -1076.0)
        return 0.0;
    // k, the nearest integer, from adding and taking away 1.5 * 2^52 (one
    // rounding, to the integer); yh - k is then exact. floor(yh + 0.5) is not
    // always: 0.5 - 2^-54 plus 0.5 rounds to 1.
    const double k = (yh + 0x1.8p52) - 0x1.8p52;
    const DD t = ddMul(twoSum(yh - k, yl), kLn2);
    return scale2(expKernel(t.hi, t.lo), int(k));
}

// --- logarithm --------------------------------------------------------------

// log2(x) = e + m for a positive finite x, m a double-double in [-1/2, 1/2]
struct Log2Parts {
    double e;
    DD m;
};

Log2Parts log2Parts(double x)
{
    uint64_t b = bitsOf(x);
    int e = int(b >> 52) - 1022;
    if ((b >> 52) == 0) {                        // subnormal: make it normal
        b = bitsOf(x * 0x1p54);
        e = int(b >> 52) - 1022 - 54;
    }
    double m = fromBits((b & kMantissa) | (uint64_t(1022) << 52));   // [1/2, 1)
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    // log m = 2 atanh(s) with s = (m - 1)/(m + 1), |s| <= 0.172: s as a
    // double-double, from the exact m - 1 and the division's remainder
    const double f = m - 1.0;
    const DD g = twoSum(m, 1.0);
    const double sh = f / g.hi;
    const DD p = twoProd(sh, g.hi);
    const double sl = (((f - p.hi) - p.lo) - sh * g.lo) / g.hi;
    const DD s = fastTwoSum(sh, sl);
    const DD z = ddMul(s, s);

    // atanh(s)/s = 1 + z/3 + z^2/5 + ... to z^14/29 (the rest is below 2^-80):
    // the terms from z^4 on (below 2^-23 of the sum) in doubles, the others
    // in double-doubles, so that pow keeps its accuracy for large exponents
    double tail = kAtanhCoeff[10];
    for (int i = 9; i >= 0; --i)
        tail = tail * z.hi + kAtanhCoeff[i];
    DD sum = ddAdd(kSeventh, ddMul(z, tail));
    sum = ddAdd(kFifth, ddMul(z, sum));
    sum = ddAdd(kThird, ddMul(z, sum));
    sum = ddAdd({ 1.0, 0.0 }, ddMul(z, sum));
    return { double(e), ddMul(ddMul(s, sum), kTwoOverLn2) };
}

// --- sine -------------------------------------------------------------------

// sin(rh + rl) for |rh| <= pi/4 (a little more after rounding), |rl| <= ulp(rh)
double sinKernel(double rh, double rl)
{
    const double z = rh * rh;
    double q = kSinCoeff[7];
    for (int i = 6; i >= 0; --i)
        q = q * z + kSinCoeff[i];
    const double tail = rh * z * z * q;          // r^5/5! - ... - r^19/19!
    const DD sq = twoProd(rh, rh);
    DD cube = twoProd(sq.hi, rh);
    cube.lo += sq.lo * rh;
    const DD c = ddMul(cube, kSixth);            // r^3/6
    const DD s = twoSum(rh, -c.hi);
    // sin(rh + rl) = sin(rh) + rl cos(rh)
    return s.hi + (((s.lo - c.lo) + tail) + rl * (1.0 - 0.5 * z));
}

// cos(rh + rl), the same ranges
double cosKernel(double rh, double rl)
{
    const double z = rh * rh;
    double q = kCosCoeff[7];
    for (int i = 6; i >= 0; --i)
        q = q * z + kCosCoeff[i];
    const double tail = z * z * q;               // r^4/4! - ... - r^18/18!
    const DD sq = twoProd(rh, rh);
    const DD s = twoSum(1.0, -0.5 * sq.hi);
    // cos(rh + rl) = cos(rh) - rl sin(rh)
    return s.hi + (((s.lo - 0.5 * sq.lo) + tail) - rl * rh);
}

// ax - k pi/2 for ax in [pi/4, 2^20), k the nearest integer to ax / (pi/2).
// The first product and difference are exact; the later pieces go into a
// double-double, so that the result keeps its relative accuracy even for the
// doubles closest to a multiple of pi/2 (about 2^-61 from one).
DD reduceMedium(double ax, int& quadrant)
{
    const double k = std::floor(ax * kTwoOverPi + 0.5);
    const double a = ax - k * kPio2Piece1;
    const DD b = twoSum(a, -(k * kPio2Piece2));
    const DD c = twoSum(b.hi, -(k * kPio2Piece3));
    const DD d = twoProd(k, kPio2Piece4);
    const DD e = twoSum(c.hi, -d.hi);
    const double lo = (b.lo + c.lo) + (e.lo - d.lo);
    quadrant = int(int64_t(k) & 3);
    return twoSum(e.hi, lo);
}

inline uint32_t bitAt(const uint32_t* limbs, int count, int n)
{
    if (n < 0 || n >= 32 * count)
        return 0;
    return (limbs[n >> 5] >> (n & 31)) & 1u;
}

// bits low ... low + 63 of a number in 32-bit limbs, least significant first
uint64_t bits64(const uint32_t* limbs, int count, int low)
{
    uint64_t v = 0;
    for (int i = 63; i >= 0; --i)
        v = (v << 1) | bitAt(limbs, count, low + i);
    return v;
}

// ax - k pi/2 for ax >= 2^20 (Payne and Hanek): with ax = mant 2^e, only a
// window of 2/pi's bits matters to ax * 2/pi mod 4; the earlier ones give
// multiples of 4 and the later ones less than 2^-170. The window's product is
// exact in integers.
DD reduceLarge(double ax, int& quadrant)
{
    constexpr int kWords = 8, kLimbs = kWords + 2;
    const uint64_t bits = bitsOf(ax);
    const uint64_t mant = (bits & kMantissa) | (uint64_t(1) << 52);
    const int e = int(bits >> 52) - 1075;       // >= -32
    const int j0 = std::max(0, (e - 2) / 32);   // the first word that is not a multiple of 4

    uint32_t w[kWords];
    for (int i = 0; i < kWords; ++i)
        w[i] = k2OverPi[j0 + kWords - 1 - i];
    const uint32_t m[2] = { uint32_t(mant), uint32_t(mant >> 32) };
    uint32_t p[kLimbs] = {};
    for (int i = 0; i < 2; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < kWords; ++j) {
            const uint64_t t = uint64_t(m[i]) * w[j] + p[i + j] + carry;
            p[i + j] = uint32_t(t);
            carry = t >> 32;
        }
        p[i + kWords] = uint32_t(carry);
    }

    // the product has s bits after the binary point (s is 223 ... 288)
    const int s = 32 * (j0 + kWords) - e;
    quadrant = int(bitAt(p, kLimbs, s) | bitAt(p, kLimbs, s + 1) << 1);
    // the fraction; from one half on it counts as a negative one from the next quadrant
    const bool negative = bitAt(p, kLimbs, s - 1) != 0;
    uint32_t f[kLimbs];
    for (int i = 0; i < kLimbs; ++i) {
        const int below = s - 32 * i;           // bits of this limb that belong to the fraction
        const uint32_t mask = below >= 32 ? ~0u : below <= 0 ? 0u : (1u << below) - 1u;
        f[i] = p[i] & mask;
    }
    if (negative) {
        quadrant = (quadrant + 1) & 3;
        uint64_t carry = 1;                     // 2^s - f: complement and add one
        for (int i = 0; i < kLimbs; ++i) {
            const uint64_t t = uint64_t(~f[i]) + carry;
            f[i] = uint32_t(t);
            carry = t >> 32;
        }
        for (int i = 0; i < kLimbs; ++i) {
            const int below = s - 32 * i;
            f[i] &= below >= 32 ? ~0u : below <= 0 ? 0u : (1u << below) - 1u;
        }
    }
    int top = s - 1;
    while (top >= 0 && bitAt(f, kLimbs, top) == 0)
        --top;
    if (top < 0)
        return { 0.0, 0.0 };

    // the fraction's leading 106 bits as a double-double, then times pi/2
    const uint64_t hi = bits64(f, kLimbs, top - 63);
    const uint64_t lo = bits64(f, kLimbs, top - 127);
    const double fh = double(hi >> 11) * pow2(top - 52 - s);
    const double fl = double(((hi & 0x7ff) << 42) | (lo >> 22)) * pow2(top - 105 - s);
    const DD r = ddMul({ fh, fl }, kPio2);
    return negative ? DD { -r.hi, -r.lo } : r;
}

} // namespace

// --- the functions ----------------------------------------------------------

double exp2(double x)
{
    return exp2Pair(x, 0.0);
}

double exp(double x)
{
    if (x != x)
        return x + x;
    if (x > 709.8)
        return kInf;
    if (x < -745.2)
        return 0.0;
    // x = k ln2 + r, |r| <= ln2/2: Cody and Waite, k ln2 to 95 bits
    const double k = std::floor(x * kInvLn2 + 0.5);
    const double a = x - k * kLn2Head;           // exact
    const DD p = twoProd(k, kLn2Tail);
    const DD r = twoSum(a, -p.hi);
    return scale2(expKernel(r.hi, r.lo - p.lo), int(k));
}

double log2(double x)
{
    if (x != x)
        return x + x;
    if (x < 0.0)
        return kNaN;
    if (x == 0.0)
        return -kInf;
    if (x == kInf)
        return x;
    const Log2Parts l = log2Parts(x);
    const DD s = twoSum(l.e, l.m.hi);
    return s.hi + (s.lo + l.m.lo);
}

double pow(double base, double x)
{
    if (x == 0.0 || base == 1.0)
        return 1.0;
    if (base != base || x != x)
        return base + x;
    if (base < 0.0)
        return kNaN;
    if (base == 0.0)
        return x > 0.0 ? 0.0 : kInf;
    if (base == kInf)
        return x > 0.0 ? kInf : 0.0;
    // base^x = 2^(x log2 base), the exponent as a double-double
    const Log2Parts l = log2Parts(base);
    const DD lb = ddAdd({ l.e, 0.0 }, l.m);
    const double rough = x * lb.hi;
    if (rough > 1100.0)
        return kInf;
    if (rough < -1100.0)
        return 0.0;
    const DD y = ddMul(lb, x);
    return exp2Pair(y.hi, y.lo);
}

double sin(double x)
{
    const double ax = fromBits(bitsOf(x) & ~(uint64_t(1) << 63));
    if (!(ax < kInf))
        return x - x;                            // NaN for NaN and ±inf
    if (ax < 0x1p-27)
        return x;                                // sin x rounds to x; keeps -0
    int quadrant = 0;
    DD r = { ax, 0.0 };
    if (ax >= 0x1p20)
        r = reduceLarge(ax, quadrant);
    else if (ax > kPio4)
        r = reduceMedium(ax, quadrant);
    double v = (quadrant & 1) ? cosKernel(r.hi, r.lo) : sinKernel(r.hi, r.lo);
    if (quadrant & 2)
        v = -v;
    return x < 0.0 ? -v : v;
}

} // namespace snurk::pmath
