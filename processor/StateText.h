#pragma once
// The text forms of the saved state's attributes, independent of the process
// locale.

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace snurk {

// Splits at every separator; an empty text gives no tokens.
std::vector<std::string> splitTokens(const std::string& text, char separator);

// Leading whitespace, an optional sign and the leading digits; 0 when none.
long long leadingInteger(const std::string& token);

// "ccMapping": 128 host indices or -1, separated by ",".
std::string formatControllerMap(const std::array<std::atomic<int>, 128>& map);

// Exactly 128 tokens: each read as an integer and clamped to -1 ... numParams - 1.
// Any other count clears every entry.
void parseControllerMap(const std::string& text, int numParams, std::array<std::atomic<int>, 128>& map);

} // namespace snurk
