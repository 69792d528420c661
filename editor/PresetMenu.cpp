/*
 * Builds JUCE popup menus from the factory presets, grouped by category. Indices are filtered
 * first, then cut into runs that become headed sections or sub-menus. Item ids start at 1 because
 * JUCE reports 0 for a menu dismissed without a choice.
 */
#include "editor/PresetMenu.h"

#include "presets/FactoryPresets.h"

#include <cstring>
#include <numeric>

namespace snurk {

juce::String presetMenuText(int index)
{
    const auto& presets = factoryPresets();
    if (index < 0 || index >= kFactoryPresets)
        return {};
    return juce::String(index + 1).paddedLeft('0', 3) + "  " + juce::String::fromUTF8(presets[size_t(index)].name.c_str());
}

void addPresetMenus(juce::PopupMenu& menu, const std::vector<int>& indices)
{
    const auto& presets = factoryPresets();
    std::vector<int> listed;
    listed.reserve(indices.size());
    for (const int index : indices)
        if (index >= 0 && index < kFactoryPresets)
            listed.push_back(index);

    // Counted after filtering: 24 valid presets stay flat, 25 get sub-menus.
    const bool flat = listed.size() <= size_t(kFlatPresetMenuItems);
    const auto categoryOf = [&](size_t i) { return presets[size_t(listed[i])].category; };
    for (size_t first = 0; first < listed.size();) {
        const auto category = juce::String::fromUTF8(categoryOf(first));
        juce::PopupMenu run;
        auto& items = flat ? menu : run;
        if (flat)
            menu.addSectionHeader(category);
        // The first item always matches itself, so each run advances the outer loop. A category
        // that returns after another one starts a new run.
        size_t i = first;
        for (; i < listed.size() && std::strcmp(categoryOf(i), categoryOf(first)) == 0; ++i)
            items.addItem(listed[i] + 1, presetMenuText(listed[i]));
        // Added once filled, since the menu takes its own copy.
        if (!flat)
            menu.addSubMenu(category, run);
        first = i;
    }
}

void addPresetMenus(juce::PopupMenu& menu)
{
    std::vector<int> all(static_cast<size_t>(kFactoryPresets));
    std::iota(all.begin(), all.end(), 0);
    addPresetMenus(menu, all);
}

} // namespace snurk
