// The editor's language: where it comes from, how texts are translated and
// how the choice is stored.

#include "host/TempHome.h"

#include "editor/Sprak.h"
#include "presets/SharedSettings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The literals hold letters beyond ASCII, such as Å and ×, which juce::String's plain const char*
// constructor does not decode, so both sides of a comparison go through here.
juce::String utf8(const char* s) { return juce::String::fromUTF8(s); }

void startWithSetting(const char* value)
{
    // The setting has to be written before initialise() runs, since that call takes up the stored
    // language. Calling the pair again switches language in the middle of a test.
    snurk::writeSharedSetting("sprak", value);
    sprak::initialise();
}

TEST(Sprak, TheStoredLanguageDecidesAndTheLocaleStandsInForNone)
{
    struct Case {
        const char* setting;
        const char* locale;
        bool english;
    } cases[] = {
        { "en", "sv_SE.UTF-8", true },
        { "sv", "en_US.UTF-8", false },
        { "de", "en_US.UTF-8", false },      // anything but "en" is Swedish
        { "", "sv_SE.UTF-8", false },
        { "", "en_GB.UTF-8", true },
        { "", "de_DE.UTF-8", true },
    };
    for (const auto& c : cases) {
        // Set before startWithSetting, so that initialise() already sees this case's locale; it
        // lasts for one pass of the loop.
        snurk::test::ScopedVariable locale("LC_ALL", c.locale);
        startWithSetting(c.setting);
        EXPECT_EQ(sprak::isEnglish(), c.english) << "setting '" << c.setting << "', locale " << c.locale;
        // This answer follows the locale alone: in the first case it is true for sv_SE although
        // the setting has made the editor English.
        EXPECT_EQ(sprak::systemIsSwedish(), juce::String(c.locale).startsWith("sv")) << c.locale;
    }
}

TEST(Sprak, TogglingSwitchesAndStoresTheChoice)
{
    startWithSetting("sv");
    sprak::toggle();
    EXPECT_TRUE(sprak::isEnglish());
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "en");
    sprak::toggle();
    EXPECT_FALSE(sprak::isEnglish());
    EXPECT_EQ(snurk::readSharedSetting("sprak"), "sv");
}

TEST(Sprak, TranslationRules)
{
    // Padding is kept around a translated key, but a key inside a longer text is left alone, so
    // the mode line with "1 × 24" in front comes back unchanged.
    struct Case {
        const char* swedish;
        const char* english;
    } cases[] = {
        { "KLOCKA", "CLOCK" },
        { " KLOCKA ", " CLOCK " },                         // padding stays
        { "\tLÅST  ", "\tLOCKED  " },
        { "  ·  A + B I SERIE", "  ·  A + B IN SERIES" },   // a key with its own padding
        { "1 × 24  ·  A + B I SERIE", "1 × 24  ·  A + B I SERIE" },   // not a key, not padded
        { "PRESETS", "PRESETS" },                            // no row: the same in both
        { "klocka", "klocka" },                              // keys are exact
        { "   ", "   " },
        { "", "" },
    };
    startWithSetting("en");
    for (const auto& c : cases)
        EXPECT_EQ(sprak::translate(utf8(c.swedish)), utf8(c.english)) << c.swedish;
    // the mode line is composed after translating its suffix
    EXPECT_EQ(utf8("1 × 24") + sprak::translate(utf8("  ·  A + B I SERIE")), utf8("1 × 24  ·  A + B IN SERIES"));

    // In Swedish each text must come back as it went in, padding included, so the english column
    // is not used here.
    startWithSetting("sv");
    for (const auto& c : cases)
        EXPECT_EQ(sprak::translate(utf8(c.swedish)), utf8(c.swedish)) << c.swedish;
}

TEST(Sprak, EveryRowIsOneSwedishKeyWithItsOwnEnglish)
{
    startWithSetting("en");
    std::set<juce::String> keys;
    for (int i = 0; i < sprak::kTableRows; ++i) {
        const auto& row = sprak::table()[i];
        const auto swedish = utf8(row.swedish);
        // insert() gives false in second when the key is already in the set. Rows are reported
        // counting from 1.
        EXPECT_TRUE(keys.insert(swedish).second) << "row " << i + 1 << " repeats a key";
        // Two rows with one key but different English would fail here too, as translate() can give
        // only one of them.
        EXPECT_EQ(sprak::translate(swedish), utf8(row.english)) << "row " << i + 1;
    }
}

} // namespace
