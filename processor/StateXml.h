#pragma once
// A value tree written as the framework's binary XML state (the magic
// number, the text's length, the text on one line, a closing zero): the same
// bytes as building its XmlElement and copying that to binary, made in one
// pass into one buffer. Whole numbers held as doubles are written "12.0",
// as the framework writes them, without its general number formatting.

#include <juce_data_structures/juce_data_structures.h>

namespace snurk {

void writeStateBinary(const juce::ValueTree& tree, juce::MemoryBlock& dest);

} // namespace snurk
