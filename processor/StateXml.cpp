/*
 * Serialises a value tree depth first into one string, then copies it behind an 8-byte header.
 * Reading takes the opposite way, with binaryStateXml vetting the bytes before JUCE parses them.
 */
#include "processor/StateXml.h"

#include "processor/StateText.h"

#include <cmath>
#include <cstring>
#include <string>

namespace snurk {
namespace {

// The framework's binary state: this number, then the text's length.
constexpr uint32_t kXmlMagic = 0x21324356;
constexpr char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// The characters an XML text carries as they are; every other one is an
// entity.
bool legal(uint32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Both bounds matter to strchr: it finds the closing zero when asked for 0, and it converts
    // its argument to char, so U+0120 would match the space (0x20).
    return c < 128 && c != 0 && std::strchr(" .,;:-()_+=?!$#@[]/|*%~{}'\\", int(c)) != nullptr;
}

// Control and non-ASCII characters become decimal entities, so a value stays on one line: a
// newline is written as &#10; and U+00E9 as &#233;.
void escape(std::string& out, const juce::String& text)
{
    for (auto t = text.getCharPointer();;) {
        const auto c = uint32_t(t.getAndAdvance());
        if (c == 0)
            return;
        if (legal(c)) {
            out += char(c);
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '>': out += "&gt;"; break;
        case '<': out += "&lt;"; break;
        default:
            out += "&#";
            out += std::to_string(c);
            out += ';';
        }
    }
}

void writeValue(std::string& out, const juce::var& value)
{
    if (value.isDouble()) {
        const double v = value;
        // The magnitude test runs first so that int(v) is always in range; NaN fails it too.
        // Negative zero is left to the general path, as an int would lose its sign.
        if (std::fabs(v) < 1.0e6 && v == double(int(v)) && !(v == 0.0 && std::signbit(v))) {
            out += std::to_string(int(v));
            out += ".0";
            return;
        }
    } else if (value.isInt() || value.isBool()) {
        out += std::to_string(int(value));
        return;
    } else if (value.isString()) {
        escape(out, value.toString());
        return;
    }
    if (auto* block = value.getBinaryData()) {
        escape(out, block->toBase64Encoding());
        return;
    }
    escape(out, value.toString());
}

// Calls itself for each child, so the stack grows with the depth of the tree. Type and property
// names are written unescaped and must be valid XML names.
void writeElement(std::string& out, const juce::ValueTree& tree)
{
    const auto type = tree.getType().toString().toStdString();
    out += '<';
    out += type;
    for (int i = 0; i < tree.getNumProperties(); ++i) {
        const auto name = tree.getPropertyName(i);
        out += ' ';
        if (tree.getProperty(name).isBinaryData())
            out += "base64:";   // (the framework's mark of a binary value)
        out += name.toString().toStdString();
        out += "=\"";
        writeValue(out, tree.getProperty(name));
        out += '"';
    }
    if (tree.getNumChildren() == 0) {
        out += "/>";
        return;
    }
    out += '>';
    for (const auto& child : tree)
        writeElement(out, child);
    out += "</";
    out += type;
    out += '>';
}

} // namespace

void writeStateBinary(const juce::ValueTree& tree, juce::MemoryBlock& dest)
{
    std::string text;
    text.reserve(size_t(1) << 16);
    text += kHeader;
    writeElement(text, tree);

    // Both words are stored little-endian on any host. The length leaves out the closing zero, so
    // 100 bytes of text make a block of 109.
    const uint32_t header[] = { juce::ByteOrder::swapIfBigEndian(kXmlMagic),
                                juce::ByteOrder::swapIfBigEndian(uint32_t(text.size())) };
    dest.setSize(sizeof(header) + text.size() + 1);
    auto* bytes = static_cast<char*>(dest.getData());
    std::memcpy(bytes, header, sizeof(header));
    std::memcpy(bytes + sizeof(header), text.data(), text.size());
    bytes[sizeof(header) + text.size()] = 0;
}

std::unique_ptr<juce::XmlElement> readStateXml(const void* data, size_t size)
{
    const auto text = binaryStateXml(data, size);
    if (!text)
        return nullptr;
    // The text is already valid UTF-8 here, as fromUTF8 expects. parseXML returns null when it is
    // not well formed.
    return juce::parseXML(juce::String::fromUTF8(text->data(), int(text->size())));
}

} // namespace snurk
