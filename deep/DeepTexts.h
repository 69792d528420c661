#pragma once
// The deep view's own texts. They are not in the panel's translation table:
// each comes as an English and a Swedish text, and the one of the current UI
// language is taken when a page is built.

#include "editor/Sprak.h"
#include "engine/DeepTable.h"

#include <juce_core/juce_core.h>

namespace snurk::deepview {

struct Words {
    const char* english;   // UTF-8
    const char* swedish;   // UTF-8
};

// The text of the current UI language.
inline juce::String shown(const Words& words)
{
    return juce::String::fromUTF8(sprak::isEnglish() ? words.english : words.swedish);
}

inline constexpr Words kTabTexts[] = {
    { "STEPS", "STEG" },   { "MECHANICS", "MEKANIK" }, { "PATCH", "PATCH" }, { "SCALE", "SKALA" },
    { "MEMORY", "MINNE" }, { "MIDI", "MIDI" },         { "NAV", "NAV" },
};

inline constexpr Words kOn { "ON", "PÅ" };
inline constexpr Words kStore { "Store ", "Spara " };
inline constexpr const char* kRecallSuffix = " > PANEL";

inline constexpr Words kGridHint { "Grid requires SYNC + FOLLOW DAW", "Rutnät kräver SYNK + FÖLJ DAW" };
inline constexpr Words kLearn { "LEARN", "LÄR" };
inline constexpr Words kClear { "CLEAR", "RENSA" };
inline constexpr Words kDragMidi { "Drag MIDI to DAW", "Dra MIDI till DAW" };

// The MIDI page's learn status. %p stands for the parameter's host name, %c
// for the controller number, %n for a count.
inline constexpr Words kLearning { "Learning %p: move a controller…", "Lär in %p: rör en kontroll…" };
inline constexpr Words kLastLearned { "Last learned: CC %c → %p", "Senast inlärd: CC %c → %p" };
inline constexpr Words kControllersLearned { "Controllers learned: %n", "Inlärda kontroller: %n" };
inline constexpr Words kNothingLearned { "No controller learned: choose a parameter, press LEARN, move a controller",
                                         "Ingen kontroll inlärd: välj en parameter, tryck LÄR, rör en kontroll" };

// Values of deep rows that mean something other than their number: shown as
// the word, and the word (in either language) typed into the value box
// sets the value.
struct ValueWord {
    int firstRow;
    int rows;
    int value;
    Words words;
};
inline constexpr ValueWord kValueWords[] = {
    { snurk::deep::outChannel, 4, 0, { "As panel", "Som panel" } },     // the panel's CHANNEL
    { snurk::deep::stepChannel, 12, 0, { "As output", "Som utgång" } }, // the output's channel
    { snurk::deep::extraCc, 4, -1, { "Off", "Av" } },                   // no extra controller
};

inline constexpr const char* kNavSwitch = "NAV  /  NAV1";
inline constexpr Words kNavHint { "NAV1 has no project ID or key. Set the tonic under SCALE.",
                                  "NAV1 saknar projekt-ID och tonart. Välj tonart under SKALA." };
inline constexpr Words kSections[] = {
    { "INTRO", "INTRO" }, { "BUILD", "UPPBYGGNAD" }, { "DROP", "DROP" },
    { "BREAK", "BREAK" }, { "LIFT", "LYFT" },        { "OUTRO", "OUTRO" },
};

inline constexpr Words kSearchHint { "Search name or category", "Sök namn eller kategori" };
inline constexpr Words kFavouritesOnly { "Favorites", "Favoriter" };
inline constexpr Words kFavourite { "Favorite + / -", "Favorit + / -" };
inline constexpr Words kBankHeading { "USER BANK   /   complete instrument settings",
                                      "EGEN BANK   /   hela instrumentets inställningar" };
inline constexpr Words kSaveNew { "Save new", "Spara ny" };
inline constexpr Words kSaveOver { "Save", "Spara" };
inline constexpr Words kLoad { "Load", "Läs in" };
inline constexpr Words kRename { "Rename", "Byt namn" };
inline constexpr Words kDelete { "Delete", "Ta bort" };
inline constexpr Words kCancel { "Cancel", "Avbryt" };
inline constexpr const char* kFailed = "!";

// The bank's questions and answers; %n stands for an entry's name.
inline constexpr Words kDeleteQuestion { "Delete “%n” from the bank?", "Ta bort ”%n” ur banken?" };
inline constexpr Words kSaveOverQuestion { "Save the current settings over “%n”?",
                                           "Spara de nuvarande inställningarna över ”%n”?" };
inline constexpr Words kNameTaken { "“%n” is taken: choose another name", "”%n” finns redan: välj ett annat namn" };
inline constexpr Words kDeleted { "Deleted: %n", "Borttagen: %n" };

} // namespace snurk::deepview
