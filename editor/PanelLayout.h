#pragma once
// The front plate's fixed geometry in the panel's own 1290 × 780 pixels:
// the layout table (areas, painted texts, lamps, jacks) and the control table
// (every knob, switch, button and combo box, what it is bound to and how it
// looks). The window scales the plate as a whole; nothing here is laid out
// at any other size.

#include "editor/Palette.h"

#include <cstdint>

namespace layout {

struct Box {
    int x, y, w, h;
};

constexpr int kWidth = 1290;
constexpr int kHeight = 780;

constexpr int kRefreshInterval = 33;   // ms: lamps, cables and the clock flags follow the sequencer
constexpr int kRefreshSlack = 4;       // ms: the tick comes with the window's vertical blank nearest to it
constexpr int kFallbackInterval = 250; // ms: a timer's tick besides, should the window give no vertical blanks
constexpr int kWindowCheckInterval = 250;   // ms: how long whether the window is shown counts as known
constexpr int kTooltipDelay = 600;     // ms

// ---- layout table -----------------------------------------------------------

enum Area {
    header,
    aboutZone,       // a click opens the about card
    clockSection,
    stepSection,
    clockInSection,
    midiOutSection,
    presetSection,
    randomArea,      // inside the preset section
    deepView,        // where the deep view covers the plate, below the header
    kAreaCount
};

struct AreaRow {
    Box box;
    bool screwed;          // drawn as a screwed section box
    const char* title;     // Swedish, translated when painted
    const char* subtitle;
};

constexpr AreaRow kAreas[kAreaCount] = {
    { { 0, 0, 1290, 50 }, false, "", "" },
    { { 0, 0, 300, 50 }, false, "", "" },
    { { 12, 56, 238, 522 }, true, "KLOCKA", "LT-70" },
    { { 260, 56, 1018, 522 }, true, "", "" },
    { { 12, 588, 320, 186 }, true, "KLOCKA IN", "" },
    { { 342, 588, 541, 186 }, true, "MIDI UT", "" },
    { { 893, 588, 385, 186 }, true, "PRESETS", "" },
    { { 905, 654, 211, 92 }, false, "", "" },
    { { 0, 50, 1290, 730 }, false, "", "" },
};

// The wooden side cheeks: a box each, with three grain lines.
constexpr int kCheekX[] = { 0, 1281 };
constexpr int kCheekWidth = 9;
constexpr float kCheekCorner = 3.0f;
constexpr int kGrainOffsets[] = { 2, 4, 7 };
constexpr int kGrainTop = 2, kGrainLength = 776;

constexpr Box kNamePlate { 18, 8, 200, 36 };
constexpr const char* kProductName = "SNURK";
constexpr const char* kHeaderText = "SEKVENSER · LT-70 STIL · KRANHUSET";   // translated
constexpr const char* kHeaderMaker = "  /  VOLTHAMN AUDIO";

enum class Align { left, right };

struct TextStyle {
    Box box;
    uint32_t colour;
    float height;
    bool bold;
    Align align;
};

struct PaintedText {
    const char* text;   // Swedish, translated when painted
    TextStyle style;
};

// (it ends before the undo and redo buttons)
constexpr TextStyle kHeaderLine { { 234, 0, 490, 50 }, palette::labelText, 11.0f, true, Align::left };
constexpr PaintedText kRandomLabel { "SLUMP", { { 907, 654, 211, 12 }, palette::labelText, 9.5f, true, Align::left } };

// Mode display under the MODE knob: the mode's name and its row layout.
constexpr TextStyle kModeName { { 24, 180, 214, 14 }, palette::cream, 12.0f, true, Align::right };
constexpr TextStyle kModeRows { { 24, 194, 214, 12 }, palette::labelText, 10.0f, false, Align::right };
constexpr const char* kModeNames[6] = { "STEGAT", "KONTINUERLIGT", "EN GÅNG", "STEGAT", "KONTINUERLIGT", "EN GÅNG" };
constexpr const char* kThreeRows = "3 × 12";
constexpr const char* kOneRow = "1 × 24";
constexpr const char* kInSeries = "  ·  A + B I SERIE";   // translated, then appended

// Row names in the label column; the TID row has none.
constexpr PaintedText kRowLabels[] = {
    { "CH-A", { { 270, 64, 52, 100 }, palette::amber, 12.0f, true, Align::left } },
    { "CH-B", { { 270, 164, 52, 100 }, palette::rowB, 12.0f, true, Align::left } },
    { "CH-C", { { 270, 264, 52, 86 }, palette::copper, 12.0f, true, Align::left } },
    { "SLÄP", { { 270, 350, 52, 76 }, palette::slap, 12.0f, true, Align::left } },
};

// Step columns: step n (1 ... 12) is shifted right by kStepStride × (n - 1).
constexpr int kStepStride = 78;

// Step lamps, one per row and step, at x = kLampX + kStepStride × (n - 1).
struct LampRow {
    int y;
    uint32_t lit, unlit;
};
constexpr int kLampX = 379;
constexpr int kLampSize = 7;
constexpr LampRow kLampRows[3] = {
    { 68, palette::amber, palette::lampOffA },
    { 165, palette::rowB, palette::lampOffB },
    { 265, palette::copper, palette::lampOffC },
};
// The clock lamp at the SPEED knob's top-right corner.
constexpr Box kClockLamp { 110, 88, 8, 8 };
constexpr uint32_t kClockLampUnlit = palette::lampOffA;

// Jacks: one trigger output per step, and the three control inputs.
constexpr Box kStepJack { 350, 507, 22, 22 };       // step 1
constexpr int kJackHoleInset = 6;
enum ControlJack { resetIn, stepIn, startStopIn, kControlJacks };
constexpr int kControlJackStride = 23;
constexpr Box kControlJack { 300, 492, 16, 16 };    // RESET IN; the others below it
constexpr Box kControlJackLabel { 270, 492, 28, 16 };
constexpr const char* kControlJackLabels[kControlJacks] = { "RST", "STEP", "S/S" };
constexpr TextStyle kJackLabelStyle { { 0, 0, 0, 0 }, palette::labelText, 8.5f, true, Align::left };
// The cable colour into each control input ("k" = 1 is STEP IN, 2 START/STOP IN).
constexpr uint32_t kCableColours[kControlJacks] = { palette::amber, palette::rowB, palette::copper };

// Where the jacks are and their cables hang, below the step columns.
constexpr Box kPatchBay { 260, 490, 1018, 98 };

// A cable hangs from jack to jack, sagging by sagBase plus sagPerWidth of
// the distance across, over its shadow below it; a plug with a hole at each
// end.
struct CableLook {
    float sagPerWidth = 0.025f, sagBase = 10.0f;
    float width = 3.4f;
    float shadowWidth = 5.0f, shadowDrop = 3.0f;
    uint32_t shadow = 0x59000000;
    float plug = 11.0f, plugHole = 4.0f;
    float plugShade = 0.35f;   // the plug: the cable's colour darkened by this
};
constexpr CableLook kCable {};

// Where the mouse finds the jacks: a 26 × 26 square around each control
// jack, and a step jack's rectangle grown on every side.
constexpr Box kControlJackHit { 295, 487, 26, 26 };   // RESET IN; the others kControlJackStride below
constexpr int kStepJackHitMargin = 6;

// The jack menu of a step: a heading with the step number, then where its
// trigger cable goes (ids 1 ... 3) and, after a separator, unplugging it (4).
constexpr const char* kJackMenuHeading = "TRIG OUT ";
enum JackMenuItem { toResetIn = 1, toStepIn, toStartStopIn, unplug };
constexpr const char* kJackMenuItems[4] = {   // Swedish, translated when shown
    "Till RESET IN (kortare slinga)",
    "Till STEP IN (hoppa över steget)",
    "Till START/STOP IN (stanna här)",
    "Dra ur kabeln",
};

// A muted step's knob column is veiled.
constexpr Box kVeil { 324, 82, 74, 408 };           // step 1
constexpr uint8_t kVeilAlpha = 0x9e;

// ---- control table ----------------------------------------------------------

enum class Kind : uint8_t {
    knob,        // a Knob bound to a parameter
    toggle,      // a text button that toggles a switch parameter
    combo,       // a combo box bound to a choice parameter
    action,      // a text button that asks for something (its click is the panel's)
    presetBox,   // the factory preset box
    header,      // an action button in the header band, above the deep view
    undo,        // the header's undo and redo buttons (arrows, no text shown)
    redo
};

// What sits in the header band, above the deep view.
constexpr bool inHeader(Kind k) { return k == Kind::header || k == Kind::undo || k == Kind::redo; }

// Which text a knob shows for its value.
enum class ValueText : uint8_t { own, bipolarVolts, unipolarVolts, slap, timeFactor, speed, mode, volts, noteName, gear };

struct ControlRow {
    Kind kind;
    const char* key;       // parameter id (a prefix in the step table), or the action's name
    const char* text;      // Swedish caption, button text, or combo items separated by '|';
                           // nullptr in the step table: the step's number
    Box box;               // in the step table: for step 1
    uint32_t colour = 0;   // knob: tick ring; button: background; 0: the look and feel's
    ValueText value = ValueText::own;
    int tooltip = 0;       // row of the translation table holding the Swedish tooltip, 0: none
    const char* english = nullptr;   // header buttons: the English text, chosen by language
};

// One step's controls, in the order they are built; step n sits kStepStride × (n - 1) to the right.
constexpr ControlRow kStepControls[] = {
    { Kind::knob, "a", "", { 325, 82, 72, 82 }, 0, ValueText::bipolarVolts },
    { Kind::knob, "b", "", { 325, 182, 72, 82 }, palette::rowB, ValueText::bipolarVolts },
    { Kind::knob, "c", "", { 325, 268, 72, 82 }, palette::copper, ValueText::unipolarVolts },
    { Kind::knob, "slap", "", { 329, 358, 64, 68 }, palette::slap, ValueText::slap },
    { Kind::knob, "tid", "", { 331, 428, 60, 62 }, palette::rowB, ValueText::timeFactor },
    { Kind::toggle, "t", "MIDI", { 328, 549, 66, 20 }, 0, ValueText::own, 31 },
    { Kind::toggle, "on", nullptr, { 346, 64, 30, 16 }, 0, ValueText::own, 38 },
};

// Everything else, in the order it is built: the step section's switches,
// the clock section, the three bottom sections, then the header buttons.
constexpr ControlRow kControls[] = {
    { Kind::toggle, "slapPa", "SLÄP", { 270, 400, 46, 18 }, 0, ValueText::own, 39 },
    { Kind::toggle, "tidPa", "TID", { 270, 448, 46, 18 }, 0, ValueText::own, 54 },
    { Kind::toggle, "tidLas", "LÅS", { 270, 469, 46, 18 }, 0, ValueText::own, 55 },

    { Kind::knob, "speed", "SPEED", { 24, 86, 100, 92 }, 0, ValueText::speed },
    { Kind::knob, "mode", "MODE", { 138, 86, 100, 92 }, 0, ValueText::mode },
    { Kind::toggle, "synk", "SYNK", { 24, 208, 100, 24 }, 0, ValueText::own, 25 },
    { Kind::toggle, "nav", "NAV", { 148, 208, 90, 24 }, 0, ValueText::own, 43 },
    { Kind::action, "startStop", "START / STOP", { 26, 242, 96, 40 }, 0, ValueText::own, 29 },
    { Kind::action, "step", "STEP", { 126, 242, 48, 40 }, 0, ValueText::own, 30 },
    { Kind::action, "reset", "RESET", { 178, 242, 58, 40 } },
    { Kind::knob, "portA", "PORT-A", { 24, 292, 71, 80 } },
    { Kind::knob, "portB", "PORT-B", { 95, 292, 71, 80 } },
    { Kind::knob, "duty", "DUTY", { 166, 292, 72, 80 } },
    { Kind::knob, "vaxelB", "VÄXEL B", { 24, 378, 53, 70 }, palette::rowB, ValueText::gear, 63 },
    { Kind::knob, "langdB", "LÄNGD B", { 77, 378, 53, 70 }, palette::rowB },
    { Kind::knob, "vaxelC", "VÄXEL C", { 130, 378, 53, 70 }, palette::copper, ValueText::gear, 64 },
    { Kind::knob, "langdC", "LÄNGD C", { 183, 378, 55, 70 }, palette::copper },
    { Kind::knob, "clockDepth", "CV %", { 24, 460, 68, 76 } },
    { Kind::knob, "pulseNote", "M.TRIG", { 92, 460, 68, 76 } },
    { Kind::toggle, "multi", "M.TRIG", { 162, 462, 74, 28 }, 0, ValueText::own, 3 },
    { Kind::toggle, "gateC", "C DUTY", { 162, 494, 74, 28 }, 0, ValueText::own, 4 },

    { Kind::knob, "lin", "LIN IN", { 24, 616, 98, 70 }, 0, ValueText::volts },
    { Kind::knob, "x2", "×2 / V", { 122, 616, 98, 70 }, 0, ValueText::volts },
    { Kind::knob, "d2", "÷2 / V", { 220, 616, 100, 70 }, 0, ValueText::volts },
    { Kind::combo, "clockSource", "C OUT|A OUT|B OUT|A+B OUT", { 24, 692, 110, 24 } },
    { Kind::combo, "ctill", "AV|→ LIN IN|→ ×2 / V|→ ÷2 / V", { 137, 692, 180, 24 }, 0, ValueText::own, 32 },
    { Kind::toggle, "range5", "RANGE 5V", { 26, 722, 94, 24 }, 0, ValueText::own, 26 },
    { Kind::toggle, "vard", "FÖLJ DAW", { 124, 722, 94, 24 }, 0, ValueText::own, 27 },
    { Kind::toggle, "midisteg", "MIDI STEG", { 222, 722, 96, 24 }, 0, ValueText::own, 28 },

    { Kind::combo, "destA", "AV|TON|CC|BEND|VEL", { 356, 616, 60, 24 } },
    { Kind::combo, "destB", "AV|TON|CC|BEND|VEL", { 420, 616, 60, 24 } },
    { Kind::combo, "destC", "AV|TON|CC|BEND|VEL", { 484, 616, 60, 24 } },
    { Kind::combo, "destAB", "AV|TON|CC|BEND|VEL", { 548, 616, 60, 24 } },
    { Kind::knob, "ccA", "A CC", { 354, 646, 64, 66 } },
    { Kind::knob, "ccB", "B CC", { 418, 646, 64, 66 } },
    { Kind::knob, "ccC", "C CC", { 482, 646, 64, 66 } },
    { Kind::knob, "ccAB", "A+B CC", { 546, 646, 64, 66 } },
    { Kind::toggle, "keyboard", "KEY", { 614, 616, 120, 24 }, 0, ValueText::own, 2 },
    { Kind::toggle, "fine", "A+B FINE", { 742, 616, 120, 24 }, 0, ValueText::own, 5 },
    { Kind::knob, "grund", "GRUNDTON", { 610, 646, 64, 66 }, 0, ValueText::noteName },
    { Kind::knob, "kanal", "KANAL", { 674, 646, 64, 66 } },
    { Kind::knob, "trignot", "TRIG-TON", { 738, 646, 64, 66 }, 0, ValueText::noteName },
    { Kind::knob, "trigkanal", "TRIG-KANAL", { 802, 646, 64, 66 } },

    { Kind::action, "presetPrevious", "<", { 905, 616, 28, 26 } },
    { Kind::presetBox, "presetBox", "INIT", { 937, 616, 297, 26 } },
    { Kind::action, "presetNext", ">", { 1238, 616, 28, 26 } },
    { Kind::action, "randomA", "A", { 907, 668, 48, 30 } },
    { Kind::action, "randomB", "B", { 959, 668, 48, 30 } },
    { Kind::action, "randomC", "C", { 1011, 668, 48, 30 } },
    { Kind::action, "randomSlap", "SLÄP", { 1063, 668, 48, 30 } },
    { Kind::action, "randomTid", "TID", { 907, 704, 48, 30 } },
    { Kind::action, "randomAll", "ALLT", { 959, 704, 155, 30 }, palette::slap, ValueText::own, 42 },
    { Kind::knob, "kryp", "KRYP", { 1122, 654, 72, 70 }, 0, ValueText::own, 57 },
    { Kind::knob, "kall", "KALLSTART", { 1194, 654, 72, 92 }, 0, ValueText::own, 62 },
    { Kind::action, "home", "HEM", { 1132, 724, 52, 20 }, 0, ValueText::own, 56 },

    // the header band, clear of the name plate, the header line, PANIK and
    // the language button at (1212, 15, 60, 20); undo and redo between the
    // header line and BANK
    { Kind::undo, "undo", "ÅNGRA", { 732, 13, 28, 24 }, 0, ValueText::own, 69 },
    { Kind::redo, "redo", "GÖR OM", { 766, 13, 28, 24 }, 0, ValueText::own, 70 },
    { Kind::header, "bank", "BANK", { 800, 9, 98, 32 }, 0, ValueText::own, 0, "BANK" },
    { Kind::header, "panic", "PANIK", { 904, 9, 150, 32 }, palette::panic, ValueText::own, 0, "PANIC" },
    { Kind::header, "deep", "ENKEL / DJUP", { 1060, 9, 146, 32 }, 0, ValueText::own, 0, "SIMPLE / DEEP" },
};

// The language button, at the right end of the header.
constexpr Box kLanguageButton { 1212, 15, 60, 20 };
constexpr const char* kLanguageKey = "language";

// The order Tab walks in, the order the plate is read in: the header left to
// right, then the clock section, the step section row by row and the three
// bottom sections, each line by line. `everyStep`: the key with 1 ... 12.
struct FocusEntry {
    const char* key;
    bool everyStep = false;
};
constexpr FocusEntry kHeaderFocusOrder[] = { { "undo" }, { "redo" }, { "bank" }, { "panic" }, { "deep" }, { kLanguageKey } };
constexpr FocusEntry kPlateFocusOrder[] = {
    { "speed" }, { "mode" }, { "synk" }, { "nav" }, { "startStop" }, { "step" }, { "reset" },
    { "portA" }, { "portB" }, { "duty" }, { "vaxelB" }, { "langdB" }, { "vaxelC" }, { "langdC" },
    { "clockDepth" }, { "pulseNote" }, { "multi" }, { "gateC" },

    { "on", true }, { "a", true }, { "b", true }, { "c", true }, { "slapPa" }, { "slap", true },
    { "tidPa" }, { "tidLas" }, { "tid", true }, { "t", true },

    { "lin" }, { "x2" }, { "d2" }, { "clockSource" }, { "ctill" }, { "range5" }, { "vard" }, { "midisteg" },
    { "destA" }, { "destB" }, { "destC" }, { "destAB" }, { "keyboard" }, { "fine" },
    { "ccA" }, { "ccB" }, { "ccC" }, { "ccAB" }, { "grund" }, { "kanal" }, { "trignot" }, { "trigkanal" },
    { "presetPrevious" }, { "presetBox" }, { "presetNext" },
    { "randomA" }, { "randomB" }, { "randomC" }, { "randomSlap" }, { "kryp" }, { "kall" },
    { "randomTid" }, { "randomAll" }, { "home" },
};

constexpr int kSteps = 12;
constexpr int kStepControlCount = int(sizeof(kStepControls) / sizeof(kStepControls[0]));
constexpr int kPanelControlCount = int(sizeof(kControls) / sizeof(kControls[0]));
constexpr int kControlCount = kSteps * kStepControlCount + kPanelControlCount;

// What kind of component a row builds.
enum class Widget : uint8_t { knob, button, combo, history };
constexpr Widget widgetOf(Kind k)
{
    if (k == Kind::knob)
        return Widget::knob;
    if (k == Kind::undo || k == Kind::redo)
        return Widget::history;
    return k == Kind::combo || k == Kind::presetBox ? Widget::combo : Widget::button;
}

// How many components of one sort the whole panel holds.
constexpr int countOf(Widget w)
{
    int n = 0;
    for (const auto& row : kStepControls)
        n += widgetOf(row.kind) == w ? kSteps : 0;
    for (const auto& row : kControls)
        n += widgetOf(row.kind) == w ? 1 : 0;
    return n;
}

} // namespace layout
