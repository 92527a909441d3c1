#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Longest text FormatNumberText writes: "-", 15 digits, separator, "E-", 3 digits.
inline constexpr std::size_t kMaxNumberTextLength = 22;

// Empty, or made only of characters with codes 0..32.
bool IsBlankText(std::string_view text) noexcept;

// Whether a text was read as a number, in the manner of std::from_chars: a text that is
// not a number is an ordinary answer here, not an error.
enum class ReadStatus : std::uint8_t { Number, NotANumber };

// Reads `text` with `separator` as the only decimal separator into `value`, a finite
// extended value; `value` is left alone when the text is not a number.
ReadStatus ReadNumberText(std::string_view text, char separator, long double& value) noexcept;

// The same reading for callers that treat a text that is not a number as an error.
// Throws EConvertError("'<text>' is not a valid floating point value").
long double ParseNumberText(std::string_view text, char separator);

// Throws the EConvertError that ParseNumberText raises for `text`.
[[noreturn]] void ThrowNotANumber(std::string_view text);

// At most 15 significant digits, fixed or scientific notation.
std::string FormatNumberText(double value, char separator);

// The same text written to `out`, which has room for kMaxNumberTextLength characters;
// returns the end of what was written. For callers that avoid allocating.
char* FormatNumberTextTo(char* out, double value, char separator) noexcept;
