#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Longest text FormatNumberText writes: "-", 15 digits, separator, "E-", 3 digits.
inline constexpr std::size_t kMaxNumberTextLength = 22;

// Empty, or made only of characters with codes 0..32.
bool IsBlankText(std::string_view text) noexcept;

// The finite extended value of `text`, read with `separator` as the only decimal
// separator. Throws EConvertError("'<text>' is not a valid floating point value").
long double ParseNumberText(std::string_view text, char separator);

// At most 15 significant digits, fixed or scientific notation.
std::string FormatNumberText(double value, char separator);

// The same text written to `out`, which has room for kMaxNumberTextLength characters;
// returns the end of what was written. For callers that avoid allocating.
char* FormatNumberTextTo(char* out, double value, char separator) noexcept;
