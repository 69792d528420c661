#pragma once
// The text forms of the saved state's attributes, independent of the process
// locale.

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace snurk {

// Splits at every separator; an empty text gives no tokens.
std::vector<std::string> splitTokens(const std::string& text, char separator);

// Leading whitespace, an optional sign and the leading digits; 0 when none.
long long leadingInteger(const std::string& token);

// A memory slot: "0" when empty, else the length and its 120 values with
// exactly 8 decimal places.
std::string formatMemorySlot(const float* values, int count, int length);

// Exactly 121 tokens: the length (leading digits, held to 0 ... 12) and 120
// values, non-finite ones 0, values j with j mod 10 >= 6 held to 0 ... 100,
// the others to 0 ... 1. Any other count gives an empty slot (length 0, all 0).
void parseMemorySlot(const std::string& text, float* values, int count, int& length);

// A decimal number in the C locale; 0 when the token is not one.
double decimalNumber(const std::string& token);

// Every sequence complete, in its shortest form, no surrogate halves,
// nothing above U+10FFFF. The framework makes texts of such bytes only;
// others it misreads, and may read or write past their end doing so.
bool isStrictUtf8(const char* text, size_t length);

// Each byte of a sequence that is not UTF-8 (cut short, overlong, a
// surrogate, past U+10FFFF) becomes '?': the framework's text functions step
// past the end of a text that ends in a cut-short sequence.
void mendUtf8(std::string& text);

// The XML text of a state in the framework's binary form (the magic number,
// the text's length, the text), mended to UTF-8; nothing when the bytes are
// not in that form, or the text has a processing instruction after its
// declaration (see below).
std::optional<std::string> binaryStateXml(const void* data, size_t size);

// Whether an XML text has a processing instruction ("<?...?>") anywhere
// but in its declaration at the start. The framework's XML reader loops for
// ever on one inside an element that text follows; nothing the instruments
// write has one.
bool hasLaterProcessingInstruction(const char* text, size_t size);

// A parameter's saved value: the number the text begins with (after
// whitespace and a sign), when it is one and finite. Read here rather than by
// the framework, whose reader overflows on an exponent of many digits.
std::optional<double> savedNumber(const std::string& text);

// The text holds a number's characters alone (digits, sign, point, an
// exponent of at most three digits; 40 at most), as every saved value does: it reads the
// same wherever it is read, and nothing after the number is lost or changed
// when it is saved again.
bool isPlainNumber(const std::string& text);

// "ccMapping": 128 host indices or -1, separated by ",".
std::string formatControllerMap(const std::array<std::atomic<int>, 128>& map);

// Exactly 128 tokens: each read as an integer and clamped to -1 ... numParams - 1.
// Any other count clears every entry.
void parseControllerMap(const std::string& text, int numParams, std::array<std::atomic<int>, 128>& map);

} // namespace snurk
