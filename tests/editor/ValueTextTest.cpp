// What the knobs say about their values.

#include "editor/Sprak.h"
#include "editor/ValueTexts.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* what;
    // Made while the case list is being built, so the language must be set before the list is
    // written out.
    juce::String text;
    const char* expected;   // UTF-8
};

void expectAll(const std::vector<Case>& cases)
{
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong text by its
    // label.
    for (const auto& c : cases)
        EXPECT_EQ(c.text, juce::String::fromUTF8(c.expected)) << c.what;
}

TEST(ValueTexts, EveryKnobKindReadsAsThePanelPrintsIt)
{
    snurk::writeSharedSetting("sprak", "sv");
    sprak::initialise();
    using namespace valuetext;
    // The bipolar knobs have zero at 0.5: 0.75 on the 1 V range gives (0.75 - 0.5) x 2 = +0.50 V,
    // and 0.85 on the 5 V range gives 0.35 x 10 = +3.5 V. SLÄP scales to 45 %, so 0.3 is 13.5,
    // shown as 14. TID fits 2^(2k - 1): 0.25 gives 2^-0.5, or 0.71. Free SPEED is geometric from
    // 0.25 to 30 Hz: 0.25 x 120^0.7 = 7.13. Note 60 is 60 / 12 - 2 = octave 3.
    expectAll({
        { "row A, 1 V range, up", bipolarVolts(0.75, false), "+0.50 V" },
        { "row A, bottom", bipolarVolts(0.0, false), "-1.00 V" },
        { "row A, centre", bipolarVolts(0.5, false), "0.00 V" },
        { "row B, 5 V range", bipolarVolts(0.85, true), "+3.5 V" },
        { "beyond the range is the end of it", bipolarVolts(1.7, false), "+1.00 V" },
        { "a hair above centre is positive", bipolarVolts(0.503, true), "+0.0 V" },
        { "the sign needs more than 0.004 V", bipolarVolts(0.5015, false), "0.00 V" },
        { "row C", unipolarVolts(0.7), "3.5 V" },
        { "row C has no sign", unipolarVolts(-0.2), "0.0 V" },
        { "SLÄP off", slap(0.004), "-" },
        { "SLÄP full", slap(1.0), "45 %" },
        { "SLÄP rounds", slap(0.3), "14 %" },
        { "TID centre", timeFactor(0.5), "1x" },
        { "TID near centre", timeFactor(0.503), "1x" },
        { "TID shorter", timeFactor(0.25), "0.71x" },
        { "TID double", timeFactor(1.0), "2.00x" },
        { "SPEED synced", speed(0.7, true), "1/16" },
        { "SPEED synced, triplet", speed(0.5, true), "1/8T" },
        { "SPEED synced, top", speed(1.0, true), "1/32" },
        { "SPEED free", speed(0.7, false), "7.13 Hz" },
        { "SPEED free, bottom", speed(-1.0, false), "0.25 Hz" },
        { "SPEED free, top", speed(1.0, false), "30.00 Hz" },
        { "MODE", mode(3.0), "d" },
        { "MODE past the end", mode(7.0), "f" },
        { "LIN IN", volts(2.5), "2.5 V" },
        { "middle C", noteName(60.0), "C3" },
        { "a sharp", noteName(37.0), "C#1" },
        { "the lowest note", noteName(0.0), "C-2" },
        { "not a note", noteName(128.0), "" },
        { "gear locked, Swedish", gear(0.0), "LÅST" },
        { "gear", gear(7.0), "3:2" },
    });
}

TEST(ValueTexts, TheLockedGearReadsInEnglish)
{
    snurk::writeSharedSetting("sprak", "en");
    sprak::initialise();
    // The same position reads LÅST under "sv"; the ratio below is a text that needs no
    // translation.
    EXPECT_EQ(valuetext::gear(0.0), "LOCKED");
    EXPECT_EQ(valuetext::gear(8.0), "2:1");
}

} // namespace
