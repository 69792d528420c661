#pragma once
// A value tree written as the framework's binary XML state (the magic
// number, the text's length, the text on one line, a closing zero): the same
// bytes as building its XmlElement and copying that to binary, made in one
// pass into one buffer. Whole numbers held as doubles are written "12.0",
// as the framework writes them, without its general number formatting.

#include <juce_data_structures/juce_data_structures.h>

namespace snurk {

void writeStateBinary(const juce::ValueTree& tree, juce::MemoryBlock& dest);

// Reads a state in that form as the framework's getXmlFromBinary does, but
// safely: the text is mended to UTF-8 first, and a text the framework's XML
// reader would never finish is refused (see binaryStateXml). Nothing when
// the bytes hold no XML.
std::unique_ptr<juce::XmlElement> readStateXml(const void* data, size_t size);

} // namespace snurk
