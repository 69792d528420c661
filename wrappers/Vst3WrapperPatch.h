#pragma once
// What the build's copy of JUCE's VST3 wrapper calls where JUCE's own code
// trusted a saved state (wrappers/Vst3WrapperPatch.cmake makes the copy).
// Plain C++: the wrapper includes this before any JUCE header.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace snurk::vst3 {

// JUCE's binary value-tree format, walked without building anything. It
// accepts only data that ValueTree::readFromData reads the same way and in
// bounded time: counts that run past the bytes, strings without an end,
// nesting deeper than the wrapper ever writes and values whose size
// disagrees with their type are refused.
class ValueTreeCheck {
public:
    static bool readsSafely(const void* data, std::size_t size)
    {
        ValueTreeCheck check { static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size };
        return check.tree(0);
    }

private:
    ValueTreeCheck(const unsigned char* from, const unsigned char* to) : p(from), end(to) {}

    static constexpr int kMaxDepth = 8;

    // a non-empty string with its closing zero byte
    bool name()
    {
        const auto* zero = static_cast<const unsigned char*>(std::memchr(p, 0, std::size_t(end - p)));
        if (zero == nullptr || zero == p)
            return false;
        p = zero + 1;
        return true;
    }

    // OutputStream::writeCompressedInt: a byte count (top bit: negative), then
    // that many little-endian bytes
    bool count(long long& value)
    {
        if (p == end)
            return false;
        const unsigned head = *p++;
        const unsigned bytes = head & 0x7fu;
        if (bytes > 4 || std::size_t(end - p) < bytes)
            return false;
        unsigned long long magnitude = 0;
        for (unsigned i = 0; i < bytes; ++i)
            magnitude |= (unsigned long long) p[i] << (8 * i);
        p += bytes;
        value = (head & 0x80u) != 0 ? -(long long) (std::uint32_t) magnitude : (long long) (std::int32_t) magnitude;
        return true;
    }

    // var::writeToStream: a size, then a type byte and size - 1 bytes
    bool value(int depth)
    {
        long long size = 0;
        if (!count(size) || size < 0 || (unsigned long long) size > std::size_t(end - p))
            return false;
        if (size == 0)
            return true;
        const auto* next = p + size;
        switch (*p++) {
        case 2: case 3: return size == 1;                   // bool: the type alone
        case 1: if (size != 5) return false; break;         // int
        case 4: case 6: if (size != 9) return false; break; // double, int64
        case 7: return elements(next, depth);               // array
        default: break;                                     // string, binary, others: read by size
        }
        p = next;
        return true;
    }

    // an array's count and elements, which fill it exactly
    bool elements(const unsigned char* next, int depth)
    {
        if (depth >= kMaxDepth)
            return false;
        const auto* outer = end;
        end = next;
        long long n = 0;
        bool ok = count(n) && n >= 0;
        for (long long i = 0; ok && i < n; ++i)
            ok = value(depth + 1);
        end = outer;
        return ok && p == next;
    }

    bool tree(int depth)
    {
        long long properties = 0, children = 0;
        if (depth >= kMaxDepth || !name() || !count(properties) || properties < 0)
            return false;
        for (long long i = 0; i < properties; ++i)
            if (!name() || !value(depth))
                return false;
        if (!count(children) || children < 0)
            return false;
        for (long long i = 0; i < children; ++i)
            if (!tree(depth + 1))
                return false;
        return true;
    }

    const unsigned char* p;
    const unsigned char* end;
};

// A saved VST3 state as JUCE's wrapper writes it: the plug-in's own bytes,
// eight zero bytes, the wrapper's private data (a value tree), its size as a
// little-endian 64-bit number and the magic text.
struct StateParts {
    std::size_t stateSize = 0;       // the plug-in's bytes, from the start
    std::size_t privateOffset = 0;
    std::size_t privateSize = 0;     // 0: nothing for the wrapper to read
};

// Finds the parts without trusting the trailer: when it does not fit the data
// exactly the whole data is the plug-in's (its own reader knows its length),
// and private data that would not read safely is left unread.
inline StateParts splitState(const void* data, std::size_t size, const char* magic)
{
    constexpr std::size_t kField = 8;
    const std::size_t magicSize = std::strlen(magic);
    const auto* bytes = static_cast<const unsigned char*>(data);
    const StateParts whole { size, 0, 0 };

    if (bytes == nullptr || size < magicSize + 2 * kField || std::memcmp(bytes + size - magicSize, magic, magicSize) != 0)
        return whole;

    const std::size_t sizeField = size - magicSize - kField;
    unsigned long long privateSize = 0;
    for (std::size_t i = 0; i < kField; ++i)
        privateSize |= (unsigned long long) bytes[sizeField + i] << (8 * i);
    if (privateSize > sizeField - kField)
        return whole;

    const std::size_t privateOffset = sizeField - std::size_t(privateSize);
    const std::size_t padding = privateOffset - kField;
    for (std::size_t i = 0; i < kField; ++i)
        if (bytes[padding + i] != 0)
            return whole;

    if (privateSize > 0 && !ValueTreeCheck::readsSafely(bytes + privateOffset, std::size_t(privateSize)))
        return { padding, 0, 0 };
    return { padding, privateOffset, std::size_t(privateSize) };
}

} // namespace snurk::vst3
