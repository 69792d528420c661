/*
 * Builds the list of 320 host parameters from static row tables and serves index lookups and value
 * texts beside it. Step and output rows are templates repeated for every step or output, panel and
 * MIDI rows are used as they stand, and the deep rows come from deepRow(). A parameter's place in
 * the list is its host index, so the order of the pushes has to agree with the enums in the
 * header. The lookup by identifier is a second table, made from the list on first use. The text
 * functions come in pairs, where the parser undoes the formatter up to the printed rounding.
 */
#include "processor/ParameterCatalogue.h"

#include "engine/DeepTable.h"
#include "engine/PortableMath.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace snurk {
namespace {

// One fixed parameter or template; fromRow turns it into a ParamInfo. Bool rows use the range 0 to
// 1, and Choice rows run from 0 to the last index of their items, so adding an item means raising
// the maximum too.
struct Row {
    const char* id;     // prefix for step and output rows
    const char* name;   // display word
    ParamKind kind;
    float minimum, maximum, defaultValue;
    std::vector<const char*> items;
    ParamText text;
};

// The shared item lists stand before the row tables because the rows copy them during static
// initialisation, which runs in order of definition within a file.
const std::vector<const char*> kCableItems { "-", "STEP IN", "START/STOP IN" };
const std::vector<const char*> kGearItems { "LÅST", "1:1", "3:4", "2:3", "1:2", "5:4", "4:3", "3:2", "2:1" };
// Same order as the Destination enum in MidiOutput.h: index 0 is destOff, index 4 is destVelocity.
const std::vector<const char*> kDestItems { "Av", "Ton", "CC", "Pitchbend", "Velocity" };

// The eight parameters of one step, in creation order (see StepField).
const Row kStepRows[kStepParamsPerStep] = {
    { "a",    "A",    ParamKind::Float,  0, 1, 0.5f, {}, ParamText::Default },
    { "b",    "B",    ParamKind::Float,  0, 1, 0.5f, {}, ParamText::Default },
    { "c",    "C",    ParamKind::Float,  0, 1, 0.7f, {}, ParamText::Default },
    { "t",    "TRIG", ParamKind::Bool,   0, 1, 0,    {}, ParamText::Default },
    { "slap", "SLAP", ParamKind::Float,  0, 1, 0,    {}, ParamText::Percent },
    { "on",   "STEG", ParamKind::Bool,   0, 1, 1,    {}, ParamText::Default },
    { "tid",  "TID",  ParamKind::Float,  0, 1, 0.5f, {}, ParamText::TimeFactor },
    { "k",    "KABEL", ParamKind::Choice, 0, 2, 0,   kCableItems, ParamText::Default },
};

// The 24 panel parameters from "mode" to "kall" (GlobalParam order).
const Row kPanelRows[] = {
    { "mode", "MODE", ParamKind::Choice, 0, 5, 1,
      { "a 3x12 STEGAT", "b 3x12 KONTINUERLIGT", "c 3x12 EN GANG",
        "d 1x24 STEGAT", "e 1x24 KONTINUERLIGT", "f 1x24 EN GANG" }, ParamText::Default },
    { "reset", "RESET", ParamKind::Choice, 0, 12, 0,
      { "-", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" }, ParamText::Default },
    { "speed",    "SPEED",      ParamKind::Float, 0, 1, 0.7f, {}, ParamText::Default },
    { "synk",     "SYNK",       ParamKind::Bool,  0, 1, 1,    {}, ParamText::Default },
    { "lin",      "LINEAR IN",  ParamKind::Float, 0, 5, 0,    {}, ParamText::Default },
    { "x2",       "x2-VOLT",    ParamKind::Float, 0, 5, 0,    {}, ParamText::Default },
    { "d2",       "/2-VOLT",    ParamKind::Float, 0, 5, 0,    {}, ParamText::Default },
    { "ctill",    "C OUT TILL", ParamKind::Choice, 0, 3, 0,
      { "-", "LIN IN", "x2-VOLT", "/2-VOLT" }, ParamText::Default },
    { "duty",     "DUTY",       ParamKind::Float, 0, 1, 0.5f, {}, ParamText::Percent },
    { "portA",    "PORT-A",     ParamKind::Float, 0, 1, 0,    {}, ParamText::Percent },
    { "portB",    "PORT-B",     ParamKind::Float, 0, 1, 0,    {}, ParamText::Percent },
    { "range5",   "RANGE 5V",   ParamKind::Bool,  0, 1, 0,    {}, ParamText::Default },
    { "vard",     "FOLJ DAW",   ParamKind::Bool,  0, 1, 1,    {}, ParamText::Default },
    { "midisteg", "MIDI STEG",  ParamKind::Bool,  0, 1, 0,    {}, ParamText::Default },
    { "slapPa",   "SLAP PA",    ParamKind::Bool,  0, 1, 0,    {}, ParamText::Default },
    { "vaxelB",   "VAXEL B",    ParamKind::Choice, 0, 8, 0, kGearItems, ParamText::Default },
    { "vaxelC",   "VAXEL C",    ParamKind::Choice, 0, 8, 0, kGearItems, ParamText::Default },
    { "langdB",   "LANGD B",    ParamKind::Int,   1, 12, 12,  {}, ParamText::Default },
    { "langdC",   "LANGD C",    ParamKind::Int,   1, 12, 12,  {}, ParamText::Default },
    { "nav",      "NAV",        ParamKind::Bool,  0, 1, 0,    {}, ParamText::Default },
    { "tidPa",    "TID PA",     ParamKind::Bool,  0, 1, 0,    {}, ParamText::Default },
    { "tidLas",   "LAS TAKT",   ParamKind::Bool,  0, 1, 1,    {}, ParamText::Default },
    { "kryp",     "KRYP",       ParamKind::Float, 0, 1, 0,    {}, ParamText::Percent },
    { "kall",     "KALLSTART",  ParamKind::Float, 0, 1, 0,    {}, ParamText::Percent },
};

// Output rows A, B, C, AB: default destination and controller.
struct OutputRowDefaults { const char* row; int dest; int cc; };
// These defaults repeat those of OutputRouting in MidiOutput.h, so a change belongs in both
// places.
const OutputRowDefaults kOutputRows[kNumOutputs] = {
    { "A", 1, 1 }, { "B", 2, 74 }, { "C", 4, 71 }, { "AB", 0, 16 },
};

// The eleven MIDI and clock parameters from "grund" to "clockDepth".
const Row kMidiRows[] = {
    { "grund",       "GRUNDTON",      ParamKind::Int, 24, 96, 48, {}, ParamText::Default },
    { "kanal",       "MIDI-KANAL",    ParamKind::Int, 1, 16, 1,   {}, ParamText::Default },
    { "trignot",     "TRIG-TON",      ParamKind::Int, 0, 115, 36, {}, ParamText::Default },
    { "trigkanal",   "TRIG-KANAL",    ParamKind::Int, 1, 16, 10,  {}, ParamText::Default },
    { "clockSource", "CLOCK SOURCE",  ParamKind::Choice, 0, 3, 0, { "C", "A", "B", "A+B" }, ParamText::Default },
    { "keyboard",    "KEY TRANSPOSE", ParamKind::Bool, 0, 1, 0,   {}, ParamText::Default },
    { "multi",       "MULTIPLE TRIG", ParamKind::Bool, 0, 1, 0,   {}, ParamText::Default },
    { "pulseNote",   "MULTIPLE TRIG NOTE", ParamKind::Int, 0, 127, 60, {}, ParamText::Default },
    { "gateC",       "C DUTY",        ParamKind::Bool, 0, 1, 0,   {}, ParamText::Default },
    { "fine",        "A+B FINE",      ParamKind::Bool, 0, 1, 0,   {}, ParamText::Default },
    { "clockDepth",  "CLOCK DEPTH",   ParamKind::Float, 0, 1, 1,  {}, ParamText::Percent },
};

// The identifier and name are passed in rather than taken from the row, since a template row
// yields several parameters, each with its own number or output letter.
ParamInfo fromRow(const Row& r, std::string id, std::string name)
{
    ParamInfo p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.kind = r.kind;
    p.minimum = r.minimum;
    p.maximum = r.maximum;
    p.defaultValue = r.defaultValue;
    p.items = r.items;
    p.text = r.text;
    p.versionHint = 1;
    return p;
}

// Appends the groups in host order: steps at 0 to 95, panel at 96 to 119, outputs at 120 to 127,
// MIDI and clock at 128 to 138, then the deep rows from 139. Inserting or moving a row shifts the
// index of everything after it.
std::vector<ParamInfo> buildCatalogue()
{
    std::vector<ParamInfo> list;
    list.reserve(kNumParams);

    // Identifiers and names count steps from 1 while stepParam counts from 0: "b2" is field 1 of
    // step index 1 and lands at 1 * 8 + 1 = 9.
    for (int n = 1; n <= kSteps; ++n) {
        for (const Row& r : kStepRows) {
            std::string name = std::string(r.name) + " " + std::to_string(n);
            // Compared as a string, because comparing two char pointers would compare addresses.
            // Step 3 becomes "STEG 3 PA".
            if (std::string(r.id) == "on")
                name += " PA";
            list.push_back(fromRow(r, r.id + std::to_string(n), name));
        }
    }

    for (const Row& r : kPanelRows)
        list.push_back(fromRow(r, r.id, r.name));

    // Destination and controller alternate, which is what the factor 2 in destParam and ccParam
    // relies on: "destB" is at 120 + 2 * 1 = 122 and "ccB" at 123.
    for (const auto& o : kOutputRows) {
        const Row dest { "dest", "UT", ParamKind::Choice, 0, 4, float(o.dest), kDestItems, ParamText::Default };
        const Row cc { "cc", "CC", ParamKind::Int, 0, 127, float(o.cc), {}, ParamText::Default };
        list.push_back(fromRow(dest, std::string("dest") + o.row, std::string(o.row) + " UT"));
        list.push_back(fromRow(cc, std::string("cc") + o.row, std::string(o.row) + " CC"));
    }

    for (const Row& r : kMidiRows)
        list.push_back(fromRow(r, r.id, r.name));

    // The row number from 0 is part of both the identifier and the name. Items stay empty and the
    // text stays Default, as these are plain integers.
    for (int i = 0; i < kDeepRows; ++i) {
        const DeepRow d = deepRow(i);
        ParamInfo p;
        p.id = "sn2_" + std::to_string(i);
        p.name = std::string(d.nameEn) + " " + std::to_string(i);
        p.kind = ParamKind::Int;
        p.minimum = float(d.minimum);
        p.maximum = float(d.maximum);
        p.defaultValue = float(d.defaultValue);
        p.versionHint = 2;
        list.push_back(std::move(p));
    }
    return list;
}

} // namespace

const std::vector<ParamInfo>& parameterCatalogue()
{
    static const std::vector<ParamInfo> catalogue = buildCatalogue();
    return catalogue;
}

int parameterIndex(const std::string& id)
{
    // Filled on the first call, which also builds the catalogue if nobody has asked for it yet.
    // emplace keeps the first entry, so a repeated identifier would resolve to its lower index.
    static const std::unordered_map<std::string, int> byId = [] {
        std::unordered_map<std::string, int> m;
        const auto& c = parameterCatalogue();
        for (int i = 0; i < int(c.size()); ++i)
            m.emplace(c[size_t(i)].id, i);
        return m;
    }();
    const auto it = byId.find(id);
    return it == byId.end() ? -1 : it->second;
}

std::string percentText(float value)
{
    // The clamp bounds the product before it is rounded to an integer, so a huge value cannot
    // overflow the conversion.
    return std::to_string(roundHalfAway(std::clamp(double(value) * 100.0, -1.0e15, 1.0e15)));
}

std::string timeFactorText(float value)
{
    char buf[32];
    // Maps 0 to 1 onto one octave either way, exponentially: 0 gives "0.50x", 0.75 gives 2^0.5 or
    // "1.41x", and 1 gives "2.00x".
    std::snprintf(buf, sizeof buf, "%.2fx", pmath::pow(2.0, (double(value) - 0.5) * 2.0));
    // snprintf follows the C locale; a process locale with a decimal comma must
    // not leak into host texts
    for (char* c = buf; *c; ++c)
        if (*c == ',')
            *c = '.';
    return buf;
}

namespace {
// Reads a number from the start of a text and ignores whatever follows, so "12,5 %" gives 12.5.
// Text without leading digits gives 0, and exponents are not understood.
double leadingNumber(const std::string& text)
{
    // locale-independent: accept '.' or ',' as the decimal mark
    std::string t;
    for (char c : text)
        t += (c == ',') ? '.' : c;
    double sign = 1.0, whole = 0.0, frac = 0.0, scale = 1.0;
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    // The sign is kept apart from the digits so that "-0.5", whose whole part is 0, still comes
    // out negative.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) { sign = t[i] == '-' ? -1.0 : 1.0; ++i; }
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) whole = whole * 10 + (t[i] - '0');
    // Each further digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and then 5 * 0.01.
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) { scale *= 0.1; frac += (t[i] - '0') * scale; }
    return sign * (whole + frac);
}
} // namespace

float percentFromText(const std::string& text)
{
    // "50" gives 0.5. The result is not limited here, so "150" gives 1.5.
    return float(leadingNumber(text) / 100.0);
}

float timeFactorFromText(const std::string& text)
{
    const double x = leadingNumber(text);
    // A logarithm needs a positive number, so zero, negative and unreadable texts end at the
    // lowest setting.
    if (!(x > 0.0))
        return 0.0f;
    // Inverse of the formula in timeFactorText: "2" gives 1 * 0.5 + 0.5 = 1. Factors outside 0.5
    // to 2 give results outside 0 to 1.
    return float(pmath::log2(x) * 0.5 + 0.5);
}

} // namespace snurk
