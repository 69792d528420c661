// Voltages to notes: semitones, the scale quantizer, held notes, chords and
// the microtuning bend.

#include "engine/DeepTable.h"
#include "engine/Pitch.h"

#include <gtest/gtest.h>

using namespace snurk;

namespace {

struct Quantizer {
    DeepValues deep = defaultDeepValues();
    std::array<bool, 128> held {};
    int operator()(int n) const { return quantize(n, deep, held); }
};

} // namespace

TEST(Pitch, ScaleMasksMatchTheirIntervals)
{
    const std::vector<std::vector<int>> intervals = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 0, 2, 3, 5, 7, 8, 10 }, { 0, 2, 4, 5, 7, 9, 11 },
        { 0, 3, 5, 7, 10 }, { 0, 1, 3, 5, 7, 8, 10 }, { 0, 2, 3, 5, 7, 9, 10 }, { 0, 2, 3, 5, 7, 8, 11 },
        { 0, 2, 3, 7, 8 }, { 0, 1, 4, 5, 7, 8, 10 }, { 0, 2, 4, 6, 8, 10 },
    };
    for (size_t s = 0; s < intervals.size(); ++s) {
        unsigned mask = 0;
        for (int i : intervals[s]) mask |= 1u << i;
        EXPECT_EQ(kScaleMasks[s], mask) << s;
    }
}

TEST(Pitch, QuantizeCases)
{
    Quantizer q;
    for (int n = 0; n < 128; ++n) EXPECT_EQ(q(n), n);    // chromatic leaves every note alone
    EXPECT_EQ(q(-5), 0);
    EXPECT_EQ(q(140), 127);

    q.deep[deep::scale] = 2;      // Major on D
    q.deep[deep::tonic] = 2;
    EXPECT_EQ(q(63), 62);         // D# between D and E: the lower wins
    EXPECT_EQ(q(64), 64);
    EXPECT_EQ(q(60), 59);         // C is not in D major: C# and B are equally near, B wins
    EXPECT_EQ(q(61), 61);

    q.deep[deep::scale] = 3;      // pentatonic on C
    q.deep[deep::tonic] = 0;
    EXPECT_EQ(q(61), 60);
    EXPECT_EQ(q(62), 63);         // 60 and 63: 63 is nearer
    EXPECT_EQ(q(127), 127);       // G is in the scale
    EXPECT_EQ(q(126), 125);       // F# between F and G: the lower wins

    q.deep[deep::scale] = kScaleCustom;
    for (int i = 0; i < 12; ++i) q.deep[size_t(deep::custom + i)] = 0;
    EXPECT_EQ(q(61), 61);         // an empty custom scale does not quantize
    q.deep[deep::custom + 0] = 1;
    q.deep[deep::custom + 6] = 1;
    EXPECT_EQ(q(62), 60);
    EXPECT_EQ(q(64), 66);
    EXPECT_EQ(q(63), 60);         // tie between 60 and 66: the lower wins
}

TEST(Pitch, HeldNotesReplaceTheScale)
{
    Quantizer q;
    q.deep[deep::scale] = 2;
    q.deep[deep::tonic] = 5;
    q.deep[deep::heldNotes] = 1;
    EXPECT_EQ(q(61), quantize(61, [] { auto d = defaultDeepValues(); d[deep::scale] = 2; d[deep::tonic] = 5; return d; }(), {}));
    q.held[48] = true;            // C and G held
    q.held[67] = true;
    EXPECT_EQ(q(61), 60);
    EXPECT_EQ(q(66), 67);
    EXPECT_EQ(q(40), 43);         // E: C (36) and G (43) are 4 and 3 away
    q.deep[deep::heldNotes] = 0;  // the option off: the scale again
    EXPECT_EQ(q(66), 65);
}

TEST(Pitch, NotesFromVoltages)
{
    EXPECT_DOUBLE_EQ(floatNote(0.0f, 0, 48), 48.0);
    EXPECT_DOUBLE_EQ(floatNote(1.0f, 0, 48), 60.0);           // one volt per octave
    EXPECT_DOUBLE_EQ(floatNote(-1.0f, 3, 48), 39.0);
    EXPECT_DOUBLE_EQ(floatNote(0.5f / 12.0f, 0, 48), 49.0);   // half a semitone rounds away from zero
    EXPECT_DOUBLE_EQ(floatNote(-0.5f / 12.0f, 0, 48), 47.0);
    const DeepValues d = defaultDeepValues();
    EXPECT_EQ(finalNote(60.0, 1.0f, d, {}), 72);               // Pitch modulation +1: an octave
    EXPECT_EQ(finalNote(60.4, 0.0f, d, {}), 60);
    EXPECT_EQ(finalNote(300.0, 0.0f, d, {}), 127);
}

TEST(Pitch, ChordsAndMicrotuning)
{
    EXPECT_EQ(kChords[5], (std::array<int, 3> { 4, 7, 11 }));   // Maj 7
    EXPECT_EQ(kChords[1], (std::array<int, 3> { 7, 0, 0 }));

    DeepValues d = defaultDeepValues();
    EXPECT_EQ(microtuningBend(61, d), 0);
    d[deep::cents + 1] = 100;
    d[deep::cents + 2] = -100;
    d[deep::cents + 3] = 37;
    EXPECT_EQ(microtuningBend(61, d), 4096);
    EXPECT_EQ(microtuningBend(2, d), -4096);
    EXPECT_EQ(microtuningBend(63, d), 1516);                    // 37 x 40.96 = 1515.52
}
