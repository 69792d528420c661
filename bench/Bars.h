#pragma once
// The speed bars the benchmarks check: each benchmark may declare the most
// real time per iteration (or per item) it may take. The benchmark program
// prints a verdict per bar and fails when one is missed.

#include <string>

namespace snurk::bench {

enum class Per { Iteration, Item };

struct BarRegistrar {
    BarRegistrar(const char* benchmark, double maxNanoseconds, Per per, const char* text);
};

} // namespace snurk::bench

#define SNURK_BAR_CAT2(a, b) a##b
#define SNURK_BAR_CAT(a, b) SNURK_BAR_CAT2(a, b)
#define SNURK_BAR(benchmark, maxNs, per, text) \
    static const ::snurk::bench::BarRegistrar SNURK_BAR_CAT(snurkBar_, __LINE__) { #benchmark, maxNs, per, text }
