// The language state, the translation table and the translation rule.

#include "editor/Sprak.h"

#include "presets/Platform.h"
#include "presets/SharedSettings.h"

#include <string>
#include <unordered_map>

namespace sprak {
namespace {

// The name under which toggle() stores the choice and initialise() reads it back; it is built
// during static initialisation, so neither may run before that is over.
const juce::String kSettingKey { "sprak" };

// Rows 1 ... 70, in table order. Rows 33 to 36 are the about card's story.
const Pair kTable[kTableRows] = {
    { "SEKVENSER · LT-70 STIL · KRANHUSET", "SEQUENCER · LT-70 STYLE · KRANHUSET" },
    { "KEY: MIDI 60 = grundton. Andra toner transponerar nästa steg.",
      "KEY: MIDI 60 = root. Other notes transpose the next step." },
    { "M.TRIG: samma ton på varje aktivt steg, med DUTY på TRIG-kanalen.",
      "M.TRIG: one fixed note per active step, using DUTY on the TRIG channel." },
    { "C DUTY: C återgår till noll efter pulsen för CC och bend.",
      "C DUTY: C returns to zero after the pulse for CC and bend." },
    { "A+B FINE: dela B med 12 i mixern för finjustering.",
      "A+B FINE: divide B by 12 in the mixer for fine adjustments." },
    { "KLOCKA", "CLOCK" },
    { "SEKVENS", "SEQUENCE" },
    { "3 KANALER × 12 STEG", "3 CHANNELS × 12 STEPS" },
    { "KLOCKA IN", "CLOCK IN" },
    { "MIDI UT", "MIDI OUT" },
    { "STEGAT", "STEPPED" },
    { "KONTINUERLIGT", "CONTINUOUS" },
    { "EN GÅNG", "ONE-TIME" },
    { "  ·  A + B I SERIE", "  ·  A + B IN SERIES" },
    { "SYNK", "SYNC" },
    { "FÖLJ DAW", "FOLLOW DAW" },
    { "MIDI STEG", "MIDI STEP" },
    { "GRUNDTON", "ROOT NOTE" },
    { "KANAL", "CHANNEL" },
    { "TRIG-TON", "TRIG NOTE" },
    { "TRIG-KANAL", "TRIG CHANNEL" },
    { "AV", "OFF" },
    { "TON", "NOTE" },
    { "C OUT: ingen kabel", "C OUT: no cable" },
    { "SYNK PÅ: klockan följer DAW:ens tempo och SPEED väljer steglängd. AV: fri klocka i Hz, som originalet.",
      "SYNC ON: the clock follows the DAW tempo and SPEED picks the step length. OFF: free clock in Hz, like the "
      "original." },
    { "RANGE: ±1 V (en oktav åt varje håll) eller ±5 V för kanal A och B.",
      "RANGE: ±1 V (one octave each way) or ±5 V for channels A and B." },
    { "FÖLJ DAW: sekvensen startar och stoppar med DAW:ens play.",
      "FOLLOW DAW: the sequence starts and stops with the DAW's play." },
    { "MIDI STEG: varje MIDI-ton in flyttar sekvensen ett steg, som STEP-ingången på originalet.",
      "MIDI STEP: every incoming MIDI note moves the sequence one step, like the STEP input on the original." },
    { "START/STOP: kör sekvensen i klockans takt. Ett tryck till stoppar och nollställer (läge b, c, e, f).",
      "START/STOP: runs the sequence on the clock. Press again to stop and reset (modes b, c, e, f)." },
    { "STEP: ett steg framåt per tryck. Fungerar i alla lägen.",
      "STEP: one step forward per press. Works in every mode." },
    { "TRIG OUT som MIDI: steget skickar en egen ton (TRIG-TON + steget) på TRIG-KANAL. Bra till en trummaskin.",
      "TRIG OUT as MIDI: the step sends its own note (TRIG NOTE + step) on TRIG CHANNEL. Great for a drum "
      "machine." },
    { "Klockan styrs av vald utgång, begränsad till 0–5 V.",
      "The selected output drives the clock, limited to 0–5 V." },
    // 33 to 36: the story of the about card, around the club's name
    { "Det började en vinter i hamnen. Bakom kranarna stod ett gammalt pannhus där någon hade byggt en klubb av "
      "lastpallar, en stapel högtalare och en sekvenser som ingen riktigt kunde hålla stämd. Vi kallade stället ",
      "It started one winter down by the harbour. Behind the cranes stood an old boiler house where someone had "
      "built a club out of pallets, a stack of speakers and a sequencer nobody could quite keep in tune. We called "
      "the place " },
    { ".\n\nMusiken där var varm och sliten på samma gång: stegen gled, tonerna kröp och ingen natt lät som den "
      "förra. Familjens instrument är gjorda för att minnas den: ",
      ".\n\nThe music there was warm and worn at the same time: the steps slid, the notes crept and no night "
      "sounded like the one before. The family's instruments are made to remember it: " },
    { "GRUSAN, STAGNING och DIMBA", "GRUSAN, STAGNING and DIMBA" },
    { ". De byggs i vår verkstad vid kajen, för att låta som det golvet kändes klockan fyra en lördagsmorgon.",
      ". They are built in our workshop by the quay, to sound the way that floor felt at four on a Saturday "
      "morning." },
    { "SLÄP", "DRAG" },
    { "STEG PÅ/AV: tänt = steget spelar. Släck det för att tysta steget medan sekvensen går. Spänningen stegar "
      "ändå vidare.",
      "STEP ON/OFF: lit = the step plays. Switch it off to mute the step while the sequence runs. The voltage "
      "still steps on." },
    { "SLÄP PÅ/AV: av = allt rakt på rutnätet, som originalet. På = SLÄP-raden flyttar stegen lite efter.",
      "DRAG ON/OFF: off = everything dead straight on the grid, like the original. On = the DRAG row pushes the "
      "steps a little late." },
    { "SLUMP", "RANDOM" },
    { "ALLT", "ALL" },
    { "SLUMP: nytt mönster i alla rader. Tonerna tas ur en technoskala, så det låter musik direkt.",
      "RANDOM: a new pattern in every row. The notes come from a techno scale, so it sounds like music straight "
      "away." },
    { "NAV: följ låtmotorn i VRAK, GRUSAN eller SLUSSVAKTEN. SNURK tystnar i intro och break.",
      "NAV: follow the song engine in VRAK, GRUSAN or SLUSSVAKTEN. SNURK goes quiet in the intro and break." },
    { "VÄXEL B", "GEAR B" },
    { "VÄXEL C", "GEAR C" },
    { "LÄNGD B", "LENGTH B" },
    { "LÄNGD C", "LENGTH C" },
    { "LÅST", "LOCKED" },
    { "KALLSTART", "COLD START" },
    { "TID", "TIME" },
    { "LÅS", "LOCK" },
    { "HEM", "HOME" },
    { "KRYP", "CREEP" },
    { "TID PÅ/AV: egen längd på varje steg, från halva till dubbla. Av = alla steg lika långa, som originalet.",
      "TIME ON/OFF: its own length for every step, from half to double. Off = all steps the same length, like the "
      "original." },
    { "LÅS TAKT: varvet blir lika långt som utan TID, bara stegen inuti skevas. Av = varvet glider mot takten.",
      "LOCK BAR: the loop stays as long as without TIME, only the steps inside get skewed. Off = the loop drifts "
      "against the bar." },
    { "HEM: allt som krupit går tillbaka till där rattarna står.",
      "HOME: everything that crept moves back to where the knobs are." },
    { "KRYP: rattarna kryper lite för varje varv, som slitna potentiometrar. Mönstret lever utan att du rör det. "
      "HEM drar tillbaka allt.",
      "CREEP: the knobs creep a little every loop, like worn potentiometers. The pattern lives without you "
      "touching it. HOME pulls everything back." },
    { "Till RESET IN (kortare slinga)", "To RESET IN (shorter loop)" },
    { "Till STEP IN (hoppa över steget)", "To STEP IN (skip the step)" },
    { "Till START/STOP IN (stanna här)", "To START/STOP IN (stop here)" },
    { "Dra ur kabeln", "Unplug the cable" },
    { "KALLSTART: tonhöjden varierar vid start. Effekten avtar med tiden.",
      "COLD START: pitch varies on startup and settles over time." },
    { "VÄXEL: släpp rad B från A. LÅST = som originalet. Med ett annat förhållande och en egen LÄNGD rör sig "
      "mönstret mot takten.",
      "GEAR: release row B from A. LOCKED = like the original. With another ratio and its own LENGTH the pattern "
      "moves against the beat." },
    { "VÄXEL: släpp rad C från A. LÅST = som originalet. Med ett annat förhållande och en egen LÄNGD rör sig "
      "mönstret mot takten.",
      "GEAR: release row C from A. LOCKED = like the original. With another ratio and its own LENGTH the pattern "
      "moves against the beat." },
    { "Byggt i ett båtvarv.", "Built in a boatyard." },
    { "Klicka för att stänga", "Click to close" },
    // 67 to 70: the header's undo and redo buttons, their names and tooltips
    { "ÅNGRA", "UNDO" },
    { "GÖR OM", "REDO" },
    { "ÅNGRA: ta tillbaka den senaste ändringen på panelen (Ctrl+Z).",
      "UNDO: take back the last change made on the panel (Ctrl+Z)." },
    { "GÖR OM: gör den ångrade ändringen igen (Ctrl+Shift+Z eller Ctrl+Y).",
      "REDO: make the undone change again (Ctrl+Shift+Z or Ctrl+Y)." },
};

// built once, on first use
const std::unordered_map<std::string, const char*>& lookup()
{
    static const std::unordered_map<std::string, const char*> map = [] {
        // The keys are the UTF-8 bytes of the Swedish texts. The values point at the table's
        // string literals, which live as long as the program, so no English text is copied.
        std::unordered_map<std::string, const char*> m;
        m.reserve(kTableRows);
        // emplace keeps the first entry of a key: if two rows had the same Swedish text, the later
        // row's English would never be shown. A word that needs two translations therefore needs
        // two different keys.
        for (const Pair& p : kTable)
            m.emplace(p.swedish, p.english);
        return m;
    }();
    return map;
}

// Looks a text up exactly as it stands, case and white space included: "KLOCKA" gives "CLOCK",
// while "Klocka" and "KLOCKA " give nullptr. Trimming is left to translate().
const char* englishOf(const juce::String& swedish)
{
    const auto& map = lookup();
    const auto it = map.find(swedish.toStdString());
    return it == map.end() ? nullptr : it->second;
}

// The language state: English is shown once the language has been read or
// toggled; until the settings are read the system's language stands in.
bool initialised = false;
bool englishKnown = false;
bool english = false;

// Sets the value and its "known" mark together, so that englishChosen() does not replace a choice
// already made. Nothing is stored in the settings file here; toggle() does that itself.
void setEnglish(bool value)
{
    english = value;
    englishKnown = true;
}

bool englishChosen()
{
    if (!englishKnown)
        setEnglish(!systemIsSwedish());
    return english;
}

} // namespace

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be private to this file. storyOpening ends in a space and storyMusic
// begins with a full stop, so the name fits between them as it is.
const char* const kClubName = "SLAGGHÖGEN";

// The index is the row number minus one: row 33 is table()[32], which is storyOpening. A row
// inserted above the story shifts it, and the StoryRow values and kTableRows must follow.
const Pair* table() { return kTable; }

bool systemIsSwedish()
{
    // Only the first two letters count, in either case: "sv", "sv-SE" and "SV" are Swedish,
    // "en-GB" and an empty code are not.
    const juce::String code = snurk::userLanguage();
    return code.startsWith("sv") || code.toLowerCase().startsWith("sv");
}

// Belongs before the first text is shown: until this or toggle() has run, translate() returns the
// Swedish whatever the system's language is.
void initialise()
{
    const juce::String value = snurk::readSharedSetting(kSettingKey);
    // The comparison is exact: "en" gives English, while "sv" and also "EN" give Swedish. An empty
    // value asks the system, and the answer is not written back, so each later call asks again
    // until toggle() has stored a choice.
    setEnglish(value.isNotEmpty() ? value == "en" : !systemIsSwedish());
    initialised = true;
}

// The order of the two tests matters: englishChosen() can set the state, and a question asked too
// early must not settle the language before the settings are read.
bool isEnglish() { return initialised && englishChosen(); }

// Tries the whole text, then the text without its outer white space, and otherwise gives the input
// back. There is no way from English to Swedish here, so callers must keep the Swedish text and
// translate it anew after toggle().
juce::String translate(const juce::String& s)
{
    if (!isEnglish() || s.isEmpty())
        return s;
    // The untrimmed text comes first because some keys have outer spaces of their own, such as the
    // one for "A + B I SERIE"; trimmed, they would match no row. fromUTF8 is needed because the
    // plain constructor takes ASCII only, and the table has characters such as × and ±.
    if (const char* e = englishOf(s))
        return juce::String::fromUTF8(e);
    const juce::String t = s.trim();
    // Either the text was nothing but white space, or it has no padding and has just failed as a
    // whole.
    if (t.isEmpty() || t == s)
        return s;
    const char* e = englishOf(t);
    if (e == nullptr)
        return s;
    const int at = s.indexOf(t);
    // For "  KLOCKA " the trimmed text has 6 letters and starts at 2: the two leading spaces,
    // "CLOCK" and everything from position 8, the last space, make "  CLOCK ".
    return s.substring(0, at) + juce::String::fromUTF8(e) + s.substring(at + t.length());
}

// Nothing is notified of the change, so the caller must set its visible texts again.
void toggle()
{
    // Flips what isEnglish() reports, not the raw flag: before initialise() the texts are Swedish,
    // so a toggle then gives English on any system.
    setEnglish(!isEnglish());
    // Without this, a toggle before initialise() would be stored but not shown, as isEnglish()
    // would stay false.
    initialised = true;
    snurk::writeSharedSetting(kSettingKey, english ? "en" : "sv");
}

} // namespace sprak
