#pragma once
// The editor's language. Every text of the editor is written in Swedish and
// passed through translate() when it is shown; the choice between Swedish
// and English is process-wide and remembered in the shared settings file
// ("sprak" = "sv" or "en"). On a first start the system's language decides.
// Message thread only.

#include <juce_core/juce_core.h>

namespace sprak {

// True when the user's default language is Swedish.
bool systemIsSwedish();

// Reads "sprak" from the shared settings file: "en" gives English, any other
// value Swedish, a missing value the system's language.
void initialise();

// English is shown (only once the language has been read or toggled).
bool isEnglish();

// The text in the current language: the English of a Swedish text in the
// table, also for a table text padded with white space, which keeps its
// padding; any other text unchanged.
juce::String translate(const juce::String& swedish);

// Switches to the other language and stores the choice.
void toggle();

// The translation table: Swedish key and English text, UTF-8.
struct Pair {
    const char* swedish;
    const char* english;
};
constexpr int kTableRows = 70;
const Pair* table();

// The rows of the about card's story (rows 33 to 36 of the table) and the
// club's name, which is not translated.
enum StoryRow { storyOpening = 32, storyMusic = 33, storySiblings = 34, storyClosing = 35 };
extern const char* const kClubName;

} // namespace sprak
