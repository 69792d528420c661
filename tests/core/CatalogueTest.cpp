// The parameter catalogue and the deep table as plain data.

#include "engine/DeepTable.h"
#include "processor/ParameterCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace snurk;

namespace {

// One expected catalogue entry. The index is its position in the catalogue, and the limits and
// default are floats for every kind, switches and choices included.
struct Case {
    int index;
    const char* id;
    const char* name;
    ParamKind kind;
    float minimum, maximum, defaultValue;
    ParamText text;
};

// A selection, not the whole catalogue, and its order does not matter since each row carries its
// own index. The twelve steps take eight entries each, so step 1 fills 0 to 7, step 2 begins at 8
// and step 12 ends at 11 * 8 + 7 = 95. Deep row n sits at 139 + n: row 34 is entry 173, with the
// row number in both its identifier and its name.
const Case kCases[] = {
    {   0, "a1",          "A 1",                ParamKind::Float,  0, 1, 0.5f, ParamText::Default },
    {   1, "b1",          "B 1",                ParamKind::Float,  0, 1, 0.5f, ParamText::Default },
    {   2, "c1",          "C 1",                ParamKind::Float,  0, 1, 0.7f, ParamText::Default },
    {   3, "t1",          "TRIG 1",             ParamKind::Bool,   0, 1, 0,    ParamText::Default },
    {   4, "slap1",       "SLAP 1",             ParamKind::Float,  0, 1, 0,    ParamText::Percent },
    {   5, "on1",         "STEG 1 PA",          ParamKind::Bool,   0, 1, 1,    ParamText::Default },
    {   6, "tid1",        "TID 1",              ParamKind::Float,  0, 1, 0.5f, ParamText::TimeFactor },
    {   7, "k1",          "KABEL 1",            ParamKind::Choice, 0, 2, 0,    ParamText::Default },
    {   8, "a2",          "A 2",                ParamKind::Float,  0, 1, 0.5f, ParamText::Default },
    {  92, "slap12",      "SLAP 12",            ParamKind::Float,  0, 1, 0,    ParamText::Percent },
    {  93, "on12",        "STEG 12 PA",         ParamKind::Bool,   0, 1, 1,    ParamText::Default },
    {  95, "k12",         "KABEL 12",           ParamKind::Choice, 0, 2, 0,    ParamText::Default },
    {  96, "mode",        "MODE",               ParamKind::Choice, 0, 5, 1,    ParamText::Default },
    {  97, "reset",       "RESET",              ParamKind::Choice, 0, 12, 0,   ParamText::Default },
    {  98, "speed",       "SPEED",              ParamKind::Float,  0, 1, 0.7f, ParamText::Default },
    {  99, "synk",        "SYNK",               ParamKind::Bool,   0, 1, 1,    ParamText::Default },
    { 100, "lin",         "LINEAR IN",          ParamKind::Float,  0, 5, 0,    ParamText::Default },
    { 102, "d2",          "/2-VOLT",            ParamKind::Float,  0, 5, 0,    ParamText::Default },
    { 103, "ctill",       "C OUT TILL",         ParamKind::Choice, 0, 3, 0,    ParamText::Default },
    { 104, "duty",        "DUTY",               ParamKind::Float,  0, 1, 0.5f, ParamText::Percent },
    { 108, "vard",        "FOLJ DAW",           ParamKind::Bool,   0, 1, 1,    ParamText::Default },
    { 111, "vaxelB",      "VAXEL B",            ParamKind::Choice, 0, 8, 0,    ParamText::Default },
    { 113, "langdB",      "LANGD B",            ParamKind::Int,    1, 12, 12,  ParamText::Default },
    { 115, "nav",         "NAV",                ParamKind::Bool,   0, 1, 0,    ParamText::Default },
    { 117, "tidLas",      "LAS TAKT",           ParamKind::Bool,   0, 1, 1,    ParamText::Default },
    { 118, "kryp",        "KRYP",               ParamKind::Float,  0, 1, 0,    ParamText::Percent },
    { 119, "kall",        "KALLSTART",          ParamKind::Float,  0, 1, 0,    ParamText::Percent },
    { 120, "destA",       "A UT",               ParamKind::Choice, 0, 4, 1,    ParamText::Default },
    { 121, "ccA",         "A CC",               ParamKind::Int,    0, 127, 1,  ParamText::Default },
    { 123, "ccB",         "B CC",               ParamKind::Int,    0, 127, 74, ParamText::Default },
    { 124, "destC",       "C UT",               ParamKind::Choice, 0, 4, 4,    ParamText::Default },
    { 126, "destAB",      "AB UT",              ParamKind::Choice, 0, 4, 0,    ParamText::Default },
    { 127, "ccAB",        "AB CC",              ParamKind::Int,    0, 127, 16, ParamText::Default },
    { 128, "grund",       "GRUNDTON",           ParamKind::Int,    24, 96, 48, ParamText::Default },
    { 130, "trignot",     "TRIG-TON",           ParamKind::Int,    0, 115, 36, ParamText::Default },
    { 131, "trigkanal",   "TRIG-KANAL",         ParamKind::Int,    1, 16, 10,  ParamText::Default },
    { 132, "clockSource", "CLOCK SOURCE",       ParamKind::Choice, 0, 3, 0,    ParamText::Default },
    { 135, "pulseNote",   "MULTIPLE TRIG NOTE", ParamKind::Int,    0, 127, 60, ParamText::Default },
    { 138, "clockDepth",  "CLOCK DEPTH",        ParamKind::Float,  0, 1, 1,    ParamText::Percent },
    { 139, "sn2_0",       "Direction 0",        ParamKind::Int,    0, 4, 0,    ParamText::Default },
    { 173, "sn2_34",      "Chance 34",          ParamKind::Int,    0, 100, 100, ParamText::Default },
    { 184, "sn2_45",      "Chance 45",          ParamKind::Int,    0, 100, 100, ParamText::Default },
    { 154, "sn2_15",      "Seed 15",            ParamKind::Int,    1, 9999, 1, ParamText::Default },
    { 287, "sn2_148",     "In 1 148",           ParamKind::Int,    0, 10, 0,   ParamText::Default },
    { 291, "sn2_152",     "Depth 152",          ParamKind::Int,   -100, 100, 50, ParamText::Default },
    { 319, "sn2_180",     "A notes only 180",   ParamKind::Int,    0, 1, 0,    ParamText::Default },
};

} // namespace

// Pins positions as well as contents. An entry inserted in the middle moves those after it and
// fails here, even if their own data is unchanged.
TEST(ParameterCatalogue, EntriesInHostOrder)
{
    const auto& c = parameterCatalogue();
    // 139 panel entries and 181 deep rows. This is an assertion, because the loop below indexes
    // the catalogue without a range check and must not run on a shorter one.
    ASSERT_EQ(c.size(), 320u);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.id);
        const ParamInfo& p = c[size_t(k.index)];
        EXPECT_EQ(p.id, k.id);
        EXPECT_EQ(p.name, k.name);
        EXPECT_EQ(p.kind, k.kind);
        EXPECT_FLOAT_EQ(p.minimum, k.minimum);
        EXPECT_FLOAT_EQ(p.maximum, k.maximum);
        EXPECT_FLOAT_EQ(p.defaultValue, k.defaultValue);
        EXPECT_EQ(p.text, k.text);
        // The hint splits where the deep rows begin: 1 up to entry 138, 2 from entry 139 on.
        EXPECT_EQ(p.versionHint, k.index < 139 ? 1 : 2);
        // The lookup by identifier must lead back to the same position.
        EXPECT_EQ(parameterIndex(k.id), k.index);
    }
}

TEST(ParameterCatalogue, IdentifiersUniqueAndNamesAscii)
{
    std::set<std::string> ids;
    for (const ParamInfo& p : parameterCatalogue()) {
        // insert reports false in second when the identifier is already in the set, so a duplicate
        // fails at its second occurrence and is named in the message.
        EXPECT_TRUE(ids.insert(p.id).second) << p.id;
        // The character is read as unsigned because plain char may be signed; a byte above 127
        // would then be negative and pass the comparison.
        for (unsigned char ch : p.name)
            EXPECT_LT(ch, 128) << p.name;
        // A choice's value is an index into its items, so a maximum of 5, as for "mode", needs six
        // of them.
        if (p.kind == ParamKind::Choice)
            EXPECT_EQ(p.items.size(), size_t(p.maximum) + 1) << p.id;
    }
    EXPECT_EQ(parameterIndex("nope"), -1);
}

// The constants and helper functions are used directly as catalogue positions, so a change of
// order on one side alone would make them address the wrong parameter. For example, stepParam(11,
// stepCable) must give 95 and deepParam(180) must give 319.
TEST(ParameterCatalogue, EnumMatchesCreationOrder)
{
    const auto& c = parameterCatalogue();
    EXPECT_EQ(c[size_t(stepParam(11, stepCable))].id, "k12");
    EXPECT_EQ(c[pMode].id, "mode");
    EXPECT_EQ(c[pKall].id, "kall");
    EXPECT_EQ(c[destParam(rowAB)].id, "destAB");
    EXPECT_EQ(c[ccParam(rowC)].id, "ccC");
    EXPECT_EQ(c[pGrund].id, "grund");
    EXPECT_EQ(c[pClockDepth].id, "clockDepth");
    EXPECT_EQ(c[size_t(deepParam(180))].id, "sn2_180");
}

// The items are C strings, so they are compared by content, not by address. First and last items
// are sampled to catch a list that has shifted. Items may hold letters such as the one in "LÅST";
// the ASCII rule above covers names.
TEST(ParameterCatalogue, ChoiceTexts)
{
    const auto& c = parameterCatalogue();
    EXPECT_STREQ(c[pMode].items[1], "b 3x12 KONTINUERLIGT");
    EXPECT_STREQ(c[pMode].items[5], "f 1x24 EN GANG");
    EXPECT_STREQ(c[pVaxelC].items[0], "LÅST");
    EXPECT_STREQ(c[pVaxelC].items[8], "2:1");
    EXPECT_STREQ(c[pReset].items[12], "12");
    EXPECT_STREQ(c[size_t(stepParam(0, stepCable))].items[2], "START/STOP IN");
    EXPECT_STREQ(c[destParam(rowB)].items[3], "Pitchbend");
}

TEST(ValueTexts, PercentAndTimeFactor)
{
    EXPECT_EQ(percentText(0.5f), "50");
    EXPECT_EQ(percentText(0.333f), "33");
    EXPECT_EQ(percentText(0.0f), "0");
    EXPECT_EQ(percentText(1.0f), "100");
    // The expected texts follow 2^(2v - 1): 0 gives a half, 0.25 gives 2^-0.5 = 0.707, shown as
    // 0.71, the middle gives 1 and the top gives 2.
    EXPECT_EQ(timeFactorText(0.0f), "0.50x");
    EXPECT_EQ(timeFactorText(0.25f), "0.71x");
    EXPECT_EQ(timeFactorText(0.5f), "1.00x");
    EXPECT_EQ(timeFactorText(1.0f), "2.00x");
    // typed texts come back to the same value
    EXPECT_FLOAT_EQ(percentFromText("50"), 0.5f);
    // A tolerance is used because the way back goes through a rounded text. The value for factor f
    // is (log2 f + 1) / 2, so 2.00 gives 1.
    EXPECT_NEAR(timeFactorFromText("2.00x"), 1.0f, 1e-6);
    // A decimal comma is read like a point.
    EXPECT_NEAR(timeFactorFromText("0,50x"), 0.0f, 1e-6);
    // Text without a number gives 0, the bottom of the range, which is the same value as "0.50x".
    EXPECT_FLOAT_EQ(timeFactorFromText("garbage"), 0.0f);
}

// ---- the deep table ------------------------------------------------------------

TEST(DeepTable, IndividualRows)
{
    // Here choices only tells whether the row has a list of items; the texts themselves are
    // compared in the tests further down.
    struct Row { int i; const char* sv; const char* en; int lo, hi, def; bool choices; };
    const Row rows[] = {
        {  0, "Riktning", "Direction", 0, 4, 0, true },
        {  2, "Flytta A", "Shift A", -11, 11, 0, false },
        {  7, "Tröghet", "Inertia", 0, 100, 0, false },
        { 14, "Återfödelse", "Rebirth", 0, 64, 0, false },
        { 15, "Frö", "Seed", 1, 9999, 1, false },
        { 17, "Tonart", "Tonic", 0, 11, 0, true },
        { 21, "LFO 1 steg", "LFO 1 steps", 1, 128, 16, false },
        { 22, "LFO 2 steg", "LFO 2 steps", 1, 128, 23, false },
        { 29, "Kedja", "Chain", 0, 8, 0, false },
        { 30, "Takter", "Bars", 1, 16, 1, false },
        { 33, "Trä", "Wood", 0, 1, 0, false },
    };
    // The trace carries the row number, since the expectations below would otherwise not say which
    // row failed.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.i);
        const DeepRow d = deepRow(r.i);
        EXPECT_STREQ(d.nameSv, r.sv);
        EXPECT_STREQ(d.nameEn, r.en);
        EXPECT_EQ(d.minimum, r.lo);
        EXPECT_EQ(d.maximum, r.hi);
        EXPECT_EQ(d.defaultValue, r.def);
        // A small range does not imply a list: row 33 runs from 0 to 1 and is a plain number,
        // while row 0 has items.
        EXPECT_EQ(d.choices != nullptr, r.choices);
    }
}

// Rows 34 to 81 are four runs of twelve, each run sharing one name. The numbers are written out on
// purpose: a row added or removed in the table shifts the later ones and breaks the rules from
// there on.
TEST(DeepTable, GroupRules)
{
    for (int i = 34; i <= 45; ++i) { EXPECT_STREQ(deepRow(i).nameEn, "Chance"); EXPECT_EQ(deepRow(i).defaultValue, 100); }
    for (int i = 46; i <= 57; ++i) { EXPECT_STREQ(deepRow(i).nameEn, "Ratchet"); EXPECT_EQ(deepRow(i).minimum, 1); EXPECT_EQ(deepRow(i).defaultValue, 1); }
    for (int i = 58; i <= 69; ++i) { EXPECT_STREQ(deepRow(i).nameSv, "Vart varv"); EXPECT_EQ(deepRow(i).maximum, 16); EXPECT_EQ(deepRow(i).defaultValue, 1); }
    for (int i = 70; i <= 81; ++i) EXPECT_STREQ(deepRow(i).nameEn, "Lock");
    // The default 0 lies outside MIDI's channels 1 to 16, so it is a setting of its own and not a
    // channel.
    for (int i : { 82, 93, 118, 121 }) { EXPECT_STREQ(deepRow(i).nameSv, "Kanal"); EXPECT_STREQ(deepRow(i).nameEn, "Channel"); EXPECT_EQ(deepRow(i).maximum, 16); EXPECT_EQ(deepRow(i).defaultValue, 0); }
    for (int i = 94; i <= 105; ++i) EXPECT_EQ(deepRow(i).defaultValue, 1);
    for (int i = 106; i <= 117; ++i) { EXPECT_EQ(deepRow(i).minimum, -100); EXPECT_EQ(deepRow(i).maximum, 100); }
    // -1 lies below the MIDI controller numbers 0 to 127, so it can stand beside them without
    // taking one away.
    for (int i = 122; i <= 125; ++i) { EXPECT_STREQ(deepRow(i).nameEn, "Extra CC"); EXPECT_EQ(deepRow(i).minimum, -1); EXPECT_EQ(deepRow(i).defaultValue, -1); }
    for (int i = 126; i <= 129; ++i) EXPECT_STREQ(deepRow(i).choices, "CC 7|CC 14|NRPN");
    // 16383 is the largest 14-bit number, 127 * 128 + 127.
    for (int i = 130; i <= 133; ++i) EXPECT_EQ(deepRow(i).maximum, 16383);
    // Item 0 is "Panel", so default n selects the nth letter: row 134 starts on "A" and row 141 on
    // "H".
    for (int n = 1; n <= 8; ++n) { EXPECT_EQ(deepRow(133 + n).defaultValue, n); EXPECT_STREQ(deepRow(133 + n).choices, "Panel|A|B|C|D|E|F|G|H"); }
    for (int i = 142; i <= 147; ++i) { EXPECT_STREQ(deepRow(i).nameEn, "NAV"); EXPECT_EQ(deepRow(i).maximum, 6); EXPECT_STREQ(deepRow(i).choicesSv, "Klassisk|Spela|Gles|Bygg|Studs|Halvfart|Tyst"); }
    // Six groups of five columns. Column k of group s is row 148 + 5 * s + k, so the last group
    // covers 173 to 177 and the single rows follow from 178.
    for (int s = 0; s < 6; ++s) {
        EXPECT_STREQ(deepRow(148 + 5 * s).nameEn, "In 1");
        EXPECT_STREQ(deepRow(149 + 5 * s).nameEn, "In 2");
        EXPECT_STREQ(deepRow(150 + 5 * s).nameSv, "Modul");
        EXPECT_EQ(deepRow(150 + 5 * s).maximum, 14);
        EXPECT_STREQ(deepRow(151 + 5 * s).nameSv, "Ut");
        EXPECT_EQ(deepRow(151 + 5 * s).maximum, 8);
        EXPECT_STREQ(deepRow(152 + 5 * s).nameEn, "Depth");
        EXPECT_EQ(deepRow(152 + 5 * s).defaultValue, 50);
        // Depth is a plain number from -100 to 100, so it must not have a list.
        EXPECT_EQ(deepRow(152 + 5 * s).choices, nullptr);
    }
    EXPECT_STREQ(deepRow(178).nameSv, "DAW-rutnät");
    EXPECT_EQ(deepRow(178).defaultValue, 1);
    EXPECT_STREQ(deepRow(179).nameEn, "Max note % step");
    EXPECT_EQ(deepRow(179).defaultValue, 90);
    EXPECT_STREQ(deepRow(180).nameEn, "A notes only");
}

// Runs over the whole table, so a new row is checked without being added here.
TEST(DeepTable, EveryRowIsWellFormed)
{
    for (int i = 0; i < kDeepRows; ++i) {
        SCOPED_TRACE(i);
        const DeepRow d = deepRow(i);
        EXPECT_GT(std::string(d.nameSv).size(), 0u);
        EXPECT_GT(std::string(d.nameEn).size(), 0u);
        EXPECT_LE(d.minimum, d.defaultValue);
        EXPECT_LE(d.defaultValue, d.maximum);
        if (d.choices != nullptr) {
            // Counting starts at 1 because n separators divide n + 1 items: "CC 7|CC 14|NRPN" has
            // two bars and three items, which calls for a maximum of 2.
            int items = 1;
            for (const char* c = d.choices; *c; ++c) items += *c == '|';
            EXPECT_EQ(items, d.maximum + 1);
            // A value with a list is an item index, so it has to start at 0.
            EXPECT_EQ(d.minimum, 0);
        }
        if (d.choicesSv != nullptr) {
            // A Swedish list may only accompany a general one. Both are held to the same item
            // count, since one stored value selects from either.
            ASSERT_NE(d.choices, nullptr);
            int items = 1;
            for (const char* c = d.choicesSv; *c; ++c) items += *c == '|';
            EXPECT_EQ(items, d.maximum + 1);
        }
    }
}

// Groups are sampled at their edges: 142 and 147 are the first and last NAV rows, and 173 and 176
// are columns 0 and 3 of the last module group. A null Swedish list means the row has just the one
// in choices.
TEST(DeepTable, SwedishItemsOnlyWhereTheTableGivesThem)
{
    // Swedish lists for direction, scale, chord, record, NAV and module columns 0-3
    for (int i : { 0, 16, 18, 25, 142, 147, 148, 149, 150, 151, 173, 176 })
        EXPECT_NE(deepRow(i).choicesSv, nullptr) << i;
    // the same items in both languages elsewhere
    for (int i : { 17, 26, 27, 32, 126, 134, 141 })
        EXPECT_EQ(deepRow(i).choicesSv, nullptr) << i;
    // Fifteen items for values 0 to 14. Their order matters as much as their text, because the
    // position is what gets stored.
    EXPECT_STREQ(deepRow(150).choicesSv, "Dämpare|Mixer|Invertera|Glid|Jämför|OCH|ELLER|XOR|S+H|Växel|Kvantisera|Dela|Multiplicera|Chans|Slump");
    EXPECT_STREQ(deepRow(151).choices, "OFF|Pitch|Velocity|Chance|Ratchet|Clock|Duty|CC A|CC B");
}
