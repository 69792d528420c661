/*
 * Turns a row's voltage into a MIDI note and a matching bend. floatNote gives an unquantized note
 * that may still be altered, finalNote adds pitch modulation and rounds, and quantize snaps the
 * result to the held notes or a scale. microtuningBend then works from a note's pitch class.
 * Nothing here keeps state between calls.
 */
#include "engine/Pitch.h"

#include "engine/DeepTable.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>

namespace snurk {

const uint16_t kScaleMasks[kScales] = {
    4095,   // Chromatic     0 1 2 3 4 5 6 7 8 9 10 11
    1453,   // Minor         0 2 3 5 7 8 10
    2741,   // Major         0 2 4 5 7 9 11
    1193,   // Pentatonic    0 3 5 7 10
    1451,   // Phrygian      0 1 3 5 7 8 10
    1709,   // Dorian        0 2 3 5 7 9 10
    2477,   // Harmonic min  0 2 3 5 7 8 11
    397,    // Hirajoshi     0 2 3 7 8
    1459,   // Hijaz         0 1 4 5 7 8 10
    1365,   // Whole tone    0 2 4 6 8 10
    0,      // Custom: built from deep rows 94 ... 105
};

const std::array<int, 3> kChords[7] = {
    { 0, 0, 0 },     // Off
    { 7, 0, 0 },     // Fifth
    { 3, 7, 0 },     // Minor
    { 4, 7, 0 },     // Major
    { 3, 7, 10 },    // Min 7
    { 4, 7, 11 },    // Maj 7
    { 5, 7, 0 },     // Sus 4
};

int quantize(int n, const DeepValues& deep, const std::array<bool, 128>& heldNotes)
{
    n = std::clamp(n, 0, 127);

    unsigned mask = 0;
    int tonic = std::clamp(deep[deep::tonic], 0, 11);
    if (deep[deep::heldNotes] > 0) {
        for (int note = 0; note < 128; ++note)
            if (heldNotes[size_t(note)])
                mask |= 1u << (note % 12);
        // Held notes set bits by absolute pitch class, so the tonic must not shift them. With no
        // key held the mask stays 0 and the scale below applies.
        if (mask != 0)
            tonic = 0;
    }
    if (mask == 0) {
        const int scale = std::clamp(deep[deep::scale], 0, kScales - 1);
        if (scale == kScaleCustom) {
            for (int i = 0; i < 12; ++i)
                if (deep[size_t(deep::custom + i)] > 0)
                    mask |= 1u << i;
        } else {
            mask = kScaleMasks[scale];
        }
        // A custom scale with no notes enabled leaves the clamped note unquantized.
        if (mask == 0)
            return n;
    }
    if (mask == 4095u)
        return n;

    // Adding 12 keeps the remainder non-negative: candidate 1 with tonic 2 tests bit 11.
    auto allowed = [&](int candidate) {
        return candidate >= 0 && candidate <= 127 && (mask & (1u << ((candidate - tonic + 12) % 12))) != 0;
    };
    for (int d = 0; d <= 12; ++d) {
        if (allowed(n - d))
            return n - d;
        if (allowed(n + d))
            return n + d;
    }
    return n;
}

double floatNote(float volts, int mutationOffset, int baseNote)
{
    // Rounded before the offsets are added: 0.26 V is 3.12, so 3 semitones.
    const double semitones = roundedHalfAway(12.0 * double(volts));
    return double(mutationOffset) + semitones + double(baseNote);
}

int finalNote(double note, float pitchModulation, const DeepValues& deep, const std::array<bool, 128>& heldNotes)
{
    // Full modulation shifts by 12 semitones. The clamp keeps the conversion to int in range.
    const double n = std::clamp(roundedHalfAway(12.0 * double(pitchModulation) + note), -1.0e6, 1.0e6);
    return quantize(int(n), deep, heldNotes);
}

int microtuningBend(int note, const DeepValues& deep)
{
    const int pitchClass = ((note % 12) + 12) % 12;
    const int cents = std::clamp(deep[size_t(deep::cents + pitchClass)], -100, 100);
    // 100 cents give 4096, 50 give 2048.
    return int(roundHalfAway(double(cents) * 40.96));
}

} // namespace snurk
