#pragma once
// The built VST3 in a test of JUCE's own hosting, and where the test clicks
// its plate in a host window that shows it at scale s from its top left
// corner.

#include "editor/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#ifndef SNURK_VST3_BUNDLE
#error "SNURK_VST3_BUNDLE must name the built bundle"
#endif

namespace snurk::test {

// An instance of the built VST3 at 48 kHz in blocks of 512; the test fails
// when there is none.
inline std::unique_ptr<juce::AudioPluginInstance> openVst3()
{
    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> found;
    vst3.findAllTypesForFile(found, SNURK_VST3_BUNDLE);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = vst3.createInstanceFromDescription(*found[0], 48000.0, 512, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

// The centre of a control of the plate's table (a header or bottom-row
// control, not one of a step's).
inline juce::Point<int> controlAt(const char* key, float s)
{
    for (const auto& row : layout::kControls)
        if (std::strcmp(row.key, key) == 0)
            return { int(s * (float(row.box.x) + 0.5f * float(row.box.w))), int(s * (float(row.box.y) + 0.5f * float(row.box.h))) };
    ADD_FAILURE() << "no control " << key;
    return {};
}

} // namespace snurk::test
