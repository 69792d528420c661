#pragma once
// The factory presets as the panel's menus list them: the main panel's
// preset box (the whole library) and the bank page's factory list (what its
// search and favourites filter keep). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace snurk {

// Up to this many presets are listed directly under their category headings;
// a longer list gets one sub-menu per category instead.
constexpr int kFlatPresetMenuItems = 24;

// Preset `index` as its menu item reads: the number index + 1 with leading
// zeros to three digits, two spaces and the name ("001  Dimbig grusan").
juce::String presetMenuText(int index);

// Adds the factory presets `indices` (library indices in library order) to
// `menu`, item id = index + 1: every run of consecutive presets of one
// category under the category's name, as a sub-menu of `menu`, or as a
// heading followed by its items when there are no more than
// kFlatPresetMenuItems presets in all. Indices outside the library are left
// out.
void addPresetMenus(juce::PopupMenu& menu, const std::vector<int>& indices);

// The whole library.
void addPresetMenus(juce::PopupMenu& menu);

} // namespace snurk
