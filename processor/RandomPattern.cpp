/*
 * Turns a seed into a list of knob writes without touching any parameter itself. One generator
 * runs through all steps and rows, and the draw functions take a varying number of values from it,
 * so the order of draws is part of the result. Changing that order, or adding a draw, changes the
 * pattern a seed gives.
 */
#include "processor/RandomPattern.h"

#include "engine/PortableMath.h"
#include "processor/ParameterCatalogue.h"

#include <algorithm>

namespace snurk {
namespace {

class Xorshift32 {
public:
    // The seed must not be 0, since shifts and xors of 0 stay 0; randomSeed sees to that.
    explicit Xorshift32(uint32_t seed) : s(seed) {}

    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }

    // uniform in [0, 1), from the low 24 bits after a step
    double uniform() { return double(next() & 0xffffffu) * (1.0 / 16777216.0); }

private:
    uint32_t s;
};

// semitone offsets of row A: a techno scale around the root
constexpr int kOffsets[13] = { -12, -5, -2, 0, 0, 0, 3, 5, 7, 7, 10, 12, 15 };

float drawA(Xorshift32& r, bool range5)
{
    // Starting at 0 leaves 35 % of the steps on the root, knob value 0.5. An offset of 12 gives 12
    // / 24 + 0.5 = 1, or 0.6 with range5; 15 gives 1.125 and relies on the write's clamp.
    int m = 0;
    if (r.uniform() >= 0.35)
        m = kOffsets[r.next() % 13u];
    return float(double(m) / (range5 ? 120.0 : 24.0) + 0.5);
}

float drawB(Xorshift32& r, int i)
{
    // Drawn in its own statement so that the sine's draw comes before the spread's.
    const double g = pmath::sin(r.uniform() * 6.0 + double(i) * 0.6);
    // Spread of 0.15 and sine of 0.3 around 0.5 reach from 0.05 to 0.95 before the clamp.
    const double b = (r.uniform() - 0.5) * 0.3 + g * 0.3 + 0.5;
    return float(std::clamp(b, 0.1, 0.9));
}

float drawC(Xorshift32& r, int i)
{
    if (i % 4 == 0)
        return 1.0f;   // the downbeats stay full
    if (r.uniform() < 0.25)
        return 0.8f;
    // From 0.25 up to 0.55.
    return float(r.uniform() * 0.3 + 0.25);
}

float drawSlap(Xorshift32& r, int i)
{
    if (i % 2 == 0)
        return 0.0f;   // only the off-beats drag
    if (r.uniform() < 0.5)
        return float(r.uniform() * 0.5 + 0.15);
    return 0.0f;
}

float drawTid(Xorshift32& r)
{
    if (r.uniform() < 0.6)
        return 0.5f;
    const double u1 = r.uniform();
    const double u2 = r.uniform();
    // Either 0.2 to 0.4, shorter than normal, or 0.65 to 0.95, longer.
    return float(u1 < 0.5 ? u2 * 0.2 + 0.2 : u2 * 0.3 + 0.65);
}

} // namespace

uint32_t randomSeed(int drawn)
{
    return drawn == 0 ? 0x9e3779b9u : uint32_t(drawn);
}

std::vector<ParameterWrite> randomPattern(uint32_t seed, int row, const RandomContext& context)
{
    const bool all = row == randomAll;
    const bool a = row == randomA || all, b = row == randomB || all, c = row == randomC || all;
    const bool slap = row == randomSlap || all;
    const bool tid = row == randomTid || (all && context.tidPa);

    Xorshift32 r(seed);
    std::vector<ParameterWrite> writes;
    writes.reserve(5 * kSteps + 1);
    for (int i = 0; i < kSteps; ++i) {
        // Skipped before drawing, so locking a step also changes what later steps get.
        if (context.locked[size_t(i)])
            continue;
        if (a)
            writes.push_back({ stepParam(i, stepA), drawA(r, context.range5) });
        if (b)
            writes.push_back({ stepParam(i, stepB), drawB(r, i) });
        if (c)
            writes.push_back({ stepParam(i, stepC), drawC(r, i) });
        if (slap)
            writes.push_back({ stepParam(i, stepSlap), drawSlap(r, i) });
        if (tid)
            writes.push_back({ stepParam(i, stepTid), drawTid(r) });
    }
    if (slap)
        writes.push_back({ pSlapPa, 1.0f });
    // ALLT needs no such write: it draws TID only when "tidPa" is already on.
    if (row == randomTid)
        writes.push_back({ pTidPa, 1.0f });
    return writes;
}

} // namespace snurk
