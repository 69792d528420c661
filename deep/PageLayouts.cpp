/*
 * Turns a table of bands into the cells and label prefixes of one page. forEachRowCell walks the
 * table, skips bands of other pages, computes each cell from the row's place in its band and hands
 * it to the caller at once, so nothing is stored. A page without a band, such as the bank, gets no
 * calls.
 */
#include "deep/PageLayouts.h"

#include "deep/DeepTexts.h"

namespace snurk::deepview {

namespace {

// Together the bands cover rows 0 to 180, each exactly once. firstRow also decides which parameter
// a cell is bound to, so a wrong start or count shifts controls onto other parameters.
constexpr RowBand kBands[] = {
    // page        first count   x    y  cols  width height prefix
    { steps,        34,  60,   21,  62,  12,  104,  128, Prefix::ordinal },     // Chance, Ratchet, Every N, Lock, Channel
    { mechanics,     0,  16,   21,  62,   6,  208,  186, Prefix::none },
    { mechanics,    32,   1,  853, 434,   1,  208,  186, Prefix::none },        // theme
    { mechanics,    33,   1, 1061, 434,   1,  208,  186, Prefix::none },        // wood
    { patch,       148,  30,   21,  62,   5,  208,  108, Prefix::none },        // a module per line
    { patch,        21,   2, 1061,  62,   1,  208,  156, Prefix::none },        // LFO 1 and 2 steps
    { scale,        16,   5,   21,  62,   5,  249,  154, Prefix::none },
    { scale,        94,  24,   21, 260,  12,  104,  164, Prefix::pitchClass },  // Custom, Cents
    { memory,       26,   6,   21,  62,   6,  208,  156, Prefix::none },
    { memory,      134,   8,   21, 235,   8,  156,  105, Prefix::ordinal },     // chain links
    { midi,        118,  16,   21,  62,   4,  208,  120, Prefix::output },
    { midi,         23,   3,  853,  62,   1,  208,  120, Prefix::none },        // clock in, out, record
    { midi,        178,   3, 1061,  62,   1,  208,  120, Prefix::none },        // DAW grid, max note, A notes only
    { nav,         142,   6,   21, 220,   3,  416,  155, Prefix::section },
};

juce::String prefixText(Prefix prefix, int i, int columns)
{
    switch (prefix) {
    case Prefix::none: return {};
    case Prefix::ordinal: return juce::String(i % columns + 1) + " ";
    case Prefix::pitchClass: return juce::String(i % columns) + " ";
    case Prefix::output: return juce::String::charToString("ABCM"[i % 4]) + " ";
    // Indexed by i without wrapping, so a section band may hold at most as many rows as kSections
    // has words, which is six.
    case Prefix::section: return shown(kSections[i]) + "  ";
    }
    return {};
}

} // namespace

void forEachRowCell(int page, const std::function<void(int, juce::Rectangle<int>, const juce::String&)>& place)
{
    for (const auto& band : kBands) {
        if (band.page != page)
            continue;
        for (int i = 0; i < band.count; ++i) {
            const juce::Rectangle<int> cell(band.x + band.width * (i % band.columns),
                                            band.y + band.height * (i / band.columns), band.width, band.height);
            place(band.firstRow + i, cell, prefixText(band.prefix, i, band.columns));
        }
    }
}

} // namespace snurk::deepview
