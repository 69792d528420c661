#include "processor/StateText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace snurk {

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
    if (begin < end && token[begin] == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(token.data() + begin, token.data() + end, value);
    return result.ec == std::errc() ? value : 0.0;
}

std::string formatMemorySlot(const float* values, int count, int length)
{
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
        if (!std::isfinite(v))
            v = 0.0;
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

bool isPlainNumber(const std::string& text)
{
    if (text.empty() || text.size() > 40 || text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    const auto exponent = text.find_first_of("eE");
    if (exponent == std::string::npos)
        return true;
    const auto digits = text.find_first_not_of("+-", exponent + 1);
    return digits == std::string::npos || text.size() - digits <= 3;
}

} // namespace snurk
