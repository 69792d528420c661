#pragma once
// Where every deep row sits on the deep view's pages: one table of bands,
// each a run of consecutive rows laid out in a grid of equal cells.
// Coordinates are the deep panel's own (1290 x 730).

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace snurk::deepview {

enum Page : int { steps = 0, mechanics, patch, scale, memory, midi, nav, bank };
constexpr int kTabPages = 7;   // pages 0 ... 6 have a tab; the bank has none
constexpr int kPages = 8;

// What a row's label starts with, from the row's place i in its band.
enum class Prefix {
    none,
    ordinal,       // (i mod columns) + 1 and a space: step numbers, chain links
    pitchClass,    // i mod columns and a space
    output,        // "A", "B", "C" or "M" (i mod 4) and a space
    section,       // the song section's word and two spaces
};

struct RowBand {
    int page;
    int firstRow;
    int count;
    int x, y;       // the first cell's corner
    int columns;    // cells per line; cell i is at column i mod columns, line i div columns
    int width, height;
    Prefix prefix;
};

// Calls `place` for every deep row shown on `page`, in table order, with its
// cell and its label's prefix in the current UI language.
void forEachRowCell(int page, const std::function<void(int row, juce::Rectangle<int> cell, const juce::String& prefix)>& place);

} // namespace snurk::deepview
