#include "processor/StateText.h"

#include <algorithm>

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

} // namespace snurk
