/*
 * Turns slots, controller maps and numbers into text and back, and turns the raw bytes of a saved
 * state into text that can go to an XML reader. The two list parsers split first, check the token
 * count, then convert and clamp each token, so malformed text ends in defaults and not in an
 * error. The binary path runs in a fixed order: header, cut at the first zero byte, UTF-8 mending,
 * then the search for processing instructions.
 */
#include "processor/StateText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace snurk {

// Empty pieces are kept, since callers compare the count with an exact number: "a,,b" gives three
// tokens and "a," gives two, the last one empty.
std::vector<std::string> splitTokens(const std::string& text, char separator)
{
    std::vector<std::string> tokens;
    if (text.empty())
        return tokens;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return tokens;
}

long long leadingInteger(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t' || token[i] == '\r' || token[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    long long value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // The stop below keeps this from overflowing: value is at most 10^12 before the
        // multiplication, so it never passes 10^13 + 9.
        value = value * 10 + (token[i] - '0');
        if (value > 1000000000000LL)
            break;   // far outside any range we clamp to
    }
    return negative ? -value : value;
}

double decimalNumber(const std::string& token)
{
    size_t begin = 0, end = token.size();
    while (begin < end && (token[begin] == ' ' || token[begin] == '\t' || token[begin] == '\r' || token[begin] == '\n'))
        ++begin;
    while (end > begin && (token[end - 1] == ' ' || token[end - 1] == '\t' || token[end - 1] == '\r' || token[end - 1] == '\n'))
        --end;
    // from_chars takes no leading '+', so it is stepped over here; a '-' is left for from_chars to
    // read.
    if (begin < end && token[begin] == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(token.data() + begin, token.data() + end, value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string formatMemorySlot(const float* values, int count, int length)
{
    // The lone "0" reads back as an empty slot, because parseMemorySlot finds one token where it
    // needs count + 1.
    if (length <= 0)
        return "0";
    std::string text = std::to_string(length);
    text.reserve(size_t(count) * 12 + 4);
    char buffer[64];
    for (int i = 0; i < count; ++i) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, double(values[i]), std::chars_format::fixed, 8);
        text += ',';
        text.append(buffer, result.ptr);
    }
    return text;
}

void parseMemorySlot(const std::string& text, float* values, int count, int& length)
{
    const auto tokens = splitTokens(text, ',');
    if (tokens.size() != size_t(count) + 1) {
        length = 0;
        std::fill(values, values + count, 0.0f);
        return;
    }
    length = int(std::clamp<long long>(leadingInteger(tokens[0]), 0, 12));
    for (int j = 0; j < count; ++j) {
        double v = decimalNumber(tokens[size_t(j) + 1]);
        // This has to come before the clamp: from_chars accepts "nan" and "inf", and a NaN would
        // pass through std::clamp unchanged.
        if (!std::isfinite(v))
            v = 0.0;
        // A saved 150 becomes 100 at j = 17 (17 % 10 = 7) but 1 at j = 12.
        v = j % 10 >= 6 ? std::clamp(v, 0.0, 100.0) : std::clamp(v, 0.0, 1.0);
        values[j] = float(v);
    }
}

std::string formatControllerMap(const std::array<std::atomic<int>, 128>& map)
{
    std::string text;
    text.reserve(128 * 4);
    for (size_t i = 0; i < map.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(map[i].load());
    }
    return text;
}

// The clamp needs numParams to be at least 0, or its upper bound falls below -1. Entries are
// stored one at a time, so a concurrent reader can see old and new ones mixed.
void parseControllerMap(const std::string& text, int numParams, std::array<std::atomic<int>, 128>& map)
{
    const auto tokens = splitTokens(text, ',');
    const bool valid = tokens.size() == map.size();
    for (size_t i = 0; i < map.size(); ++i) {
        int entry = -1;
        if (valid)
            entry = int(std::clamp<long long>(leadingInteger(tokens[i]), -1, numParams - 1));
        map[i].store(entry);
    }
}

// Unlike decimalNumber, this tells a missing number from a real zero. Text after the number is
// ignored: "3.5x" gives 3.5.
std::optional<double> savedNumber(const std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r' || text[begin] == '\n'))
        ++begin;
    if (begin < text.size() && text[begin] == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + begin, text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// The length of the UTF-8 sequence at p: complete, in its shortest form, no
// surrogate half, nothing above U+10FFFF; 0 when there is none.
size_t utf8Sequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned lead = *p;
    if (lead < 0x80)
        return 1;
    size_t more = 0;
    unsigned low = 0x80, high = 0xBF;   // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        if (lead == 0xE0)
            low = 0xA0;    // shorter forms of U+0000..U+07FF
        else if (lead == 0xED)
            high = 0x9F;   // U+D800..U+DFFF, the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        if (lead == 0xF0)
            low = 0x90;    // shorter forms of U+0000..U+FFFF
        else if (lead == 0xF4)
            high = 0x8F;   // above U+10FFFF
    } else {
        return 0;          // a continuation byte, C0, C1 or F5..FF as lead
    }
    // The length test comes first so that p[1] is read only when the whole sequence lies before
    // end.
    if (size_t(end - p) <= more || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i <= more; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    return more + 1;
}

} // namespace

bool isStrictUtf8(const char* text, size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + length;
    while (p < end) {
        const size_t n = utf8Sequence(p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

void mendUtf8(std::string& text)
{
    auto* p = reinterpret_cast<unsigned char*>(text.data());
    auto* const end = p + text.size();
    while (p < end) {
        const size_t n = utf8Sequence(p, end);
        if (n == 0)
            *p++ = '?';   // the lead alone; what follows is looked at again
        else
            p += n;
    }
}

std::optional<std::string> binaryStateXml(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto word = [bytes](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
               | uint32_t(bytes[at + 3]) << 24;
    };
    constexpr uint32_t kMagic = 0x21324356;   // "VC2!"
    // The size test must precede word(0), which reads four bytes without a check of its own.
    if (data == nullptr || size <= 8 || word(0) != kMagic)
        return std::nullopt;
    const auto length = int32_t(word(4));
    if (length <= 0)
        return std::nullopt;
    // A stated length beyond the data is cut to the bytes present after the 8-byte header.
    std::string text(reinterpret_cast<const char*>(bytes + 8), std::min(size - 8, size_t(length)));
    text.resize(std::min(text.size(), text.find('\0')));   // the text ends at its first zero byte
    // Mending goes before the check below because it can create a match: '<' followed by a bad
    // byte turns into "<?".
    mendUtf8(text);
    if (hasLaterProcessingInstruction(text.data(), text.size()))
        return std::nullopt;
    return text;
}

bool hasLaterProcessingInstruction(const char* text, size_t size)
{
    const std::string_view xml(text, size);
    size_t from = 0;
    if (xml.substr(0, 3) == "\xEF\xBB\xBF")
        from = 3;
    // For blank text the search returns npos, which would make substr throw; the size is used
    // instead.
    from = std::min(xml.find_first_not_of(" \t\r\n", from), xml.size());
    if (xml.substr(from, 2) == "<?") {
        const auto end = xml.find("?>", from + 2);
        if (end == std::string_view::npos)
            return true;
        from = end + 2;
    }
    return xml.find("<?", from) != std::string_view::npos;
}

bool isPlainNumber(const std::string& text)
{
    if (text.empty() || text.size() > 40 || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    const auto exponent = text.find_first_of("eE");
    if (exponent == std::string::npos)
        return true;
    // "1e-12" has 2 characters from its first exponent digit and passes; "1e1000" has 4 and is
    // refused.
    const auto digits = text.find_first_not_of("+-", exponent + 1);
    return digits == std::string::npos || text.size() - digits <= 3;
}

} // namespace snurk
