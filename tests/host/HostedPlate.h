#pragma once
// The built plug-ins in a test of JUCE's own hosting, and where the test
// clicks the plate in a host window that shows it at scale s from its top
// left corner.

#include "editor/PanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#ifndef SNURK_VST3_BUNDLE
#error "SNURK_VST3_BUNDLE must name the built bundle"
#endif

namespace snurk::test {

// An instance of the one plug-in `format` finds for `identifier` (a bundle
// or a URI) at 48 kHz in blocks of 512; the test fails when there is none.
inline std::unique_ptr<juce::AudioPluginInstance> openPlugin(juce::AudioPluginFormat& format,
                                                             const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, identifier);
    EXPECT_EQ(found.size(), 1) << identifier;
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*found[0], 48000.0, 512, error);
    EXPECT_NE(instance, nullptr) << identifier << ": " << error;
    return instance;
}

// The built VST3, as above.
inline std::unique_ptr<juce::AudioPluginInstance> openVst3()
{
    juce::VST3PluginFormat vst3;
    return openPlugin(vst3, SNURK_VST3_BUNDLE);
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
