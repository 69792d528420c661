#pragma once
// The transcendental functions the core and the preset library need, with the
// same bits on every platform.
//
// The C libraries differ in the last bit of sin, exp, log2 or pow (glibc's and
// MinGW-w64's do), and one bit is enough to flip a rounded MIDI value between
// a Linux and a Windows build. These use only IEEE-754 additions,
// multiplications and divisions, exact helpers (floor, bit patterns, integer
// arithmetic) and a fixed order of evaluation, so any conforming double
// arithmetic without fused multiply-adds gives the same result. They are
// within about one ulp of the true value (the tests hold them to one ulp of
// glibc's) and exact where the C library is: exp2 of an integer, log2 of a
// power of two, sin(0), exp(0), pow(b, 0).
//
// They cost some tens to a few hundred operations (exp about 15 ns, pow about
// 120 ns, several times the C library's): fine per step or per block, not
// meant for per-sample work.

namespace snurk::pmath {

double sin(double x);              // NaN for NaN and ±inf
double exp(double x);
double exp2(double x);
double log2(double x);             // -inf at 0, NaN below
double pow(double base, double x); // base >= 0 (NaN for a negative base)

} // namespace snurk::pmath
