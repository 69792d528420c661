#pragma once
// The user bank: one "*.snurk" file per entry, each holding exactly the
// plug-in state the processor gives the host, and "favorites.txt" with the
// factory presets marked as favourites, all in one folder of the user's
// application data shared by every instance. Message thread only. Nothing is
// kept in memory: every call reads the folder or the file afresh.

#include "processor/SnurkProcessor.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace snurk {

// appDataFolder() / "Volthamn" / "SNURK" / "Bank"; it may not exist yet.
juce::File bankFolder();

// Entries of 4,000,000 bytes or more are never loaded.
constexpr int64_t kBankEntryLoadLimit = 4000000;

// An entry's file is its display name with this extension.
inline constexpr char kBankEntryExtension[] = ".snurk";

struct BankEntry {
    int id;              // 1-based position in the folder listing
    juce::String name;   // the file name without ".snurk"
};

// Every "*.snurk" file of the bank folder in the order the listing gives
// them; a file whose display name would be empty, or would not name that
// file (a name that is not UTF-8), is skipped, but keeps its place in the
// numbering.
std::vector<BankEntry> listBank();

// The same entries with their ids, in the order a person looks names up:
// ignoring case, numbers by their value ("Bas 2" before "Bas 10"); names
// equal but for case in a fixed order.
std::vector<BankEntry> listBankByName();

// Writes the processor's state as a new entry named after `typedName` (made
// a legal file name; " (2)", " (3)"... when taken). Returns the file name
// with its extension, or an empty text when nothing usable was typed or the
// write failed. An existing file is never overwritten.
juce::String saveNewBankEntry(SnurkProcessor& processor, const juce::String& typedName);

// The name a typed name is saved under (trimmed, made legal); empty when
// nothing is left, so that "nothing to save" and "saving failed" can be told
// apart.
juce::String bankEntryName(const juce::String& typedName);

// What became of a change to an entry, and the entry's file name after it.
struct BankChange {
    enum Outcome {
        done,          // fileName is the entry's file now
        nothingTyped,  // the typed name has nothing usable: nothing changed
        taken,         // the new name is another entry's (or a file's): nothing changed
        failed,        // the entry is gone or not a plain file, the name is not one the
                       // system keeps for a file, or the folder refused: nothing changed
    } outcome;
    juce::String fileName;
};

// Renames the entry `displayName` after `typedName`, cleaned as
// saveNewBankEntry cleans it. A name that is taken is refused, never
// overwritten; the same name again changes nothing.
BankChange renameBankEntry(const juce::String& displayName, const juce::String& typedName);

// Removes the entry `displayName`'s file (a link there is removed itself,
// its target left alone). False when there is no such entry or the folder
// refused.
bool deleteBankEntry(const juce::String& displayName);

// Writes the processor's state over the entry `displayName`: all or nothing,
// the old file as it was when the write fails. Returns the file name, or an
// empty text when the entry is gone, is not a plain file, or the write
// failed.
juce::String saveOverBankEntry(SnurkProcessor& processor, const juce::String& displayName);

// Hands the bytes of the entry `displayName` to the processor's state
// restore. False when the name is not a plain file name in the bank folder,
// the file is missing, unreadable or too large; nothing changes then.
bool loadBankEntry(SnurkProcessor& processor, const juce::String& displayName);

// The lines of "favorites.txt" (CR LF or LF separated); empty when missing.
juce::StringArray readFavourites();

// Adds the processor's current factory preset to the favourites, or removes
// every line equal to it when it is there already. Nothing happens when no
// factory preset has been applied.
void toggleFavourite(SnurkProcessor& processor);

struct FactoryMatch {
    int id;              // library index + 1
    juce::String text;   // the program name, category + " · " + name
};

// The factory presets, in program order, whose name contains `search`
// (ignoring case; an empty search keeps all), restricted to the favourites
// when `favouritesOnly` is set.
std::vector<FactoryMatch> filterFactoryPresets(const juce::String& search, bool favouritesOnly);

} // namespace snurk
