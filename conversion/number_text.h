#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/extended.h"

// Longest text FormatNumberText writes: "-", 15 digits, separator, "E-", 3 digits.
inline constexpr std::size_t kMaxNumberTextLength = 22;

// Empty, or made only of characters with codes 0..32.
bool IsBlankText(std::string_view text) noexcept;

// Whether a text was read as a number, in the manner of std::from_chars: a text that is
// not a number is an ordinary answer here, not an error.
enum class ReadStatus : std::uint8_t { Number, NotANumber };

// Reads `text` with `separator` as the only decimal separator into `value`, the finite
// extended value nearest to it (to nearest, ties to even); `value` is left alone when the text is
// not a number.
ReadStatus ReadNumberText(std::string_view text, char separator, Extended& value) noexcept;

// The same reading for callers that treat a text that is not a number as an error.
// Throws EConvertError("'<text>' is not a valid floating point value").
Extended ParseNumberText(std::string_view text, char separator);

// Throws the EConvertError that ParseNumberText raises for `text`.
[[noreturn]] void ThrowNotANumber(std::string_view text);

// At most 15 significant digits, fixed or scientific notation. The magnitude is rounded
// to 18 significant digits (to nearest, ties to even), those to 15 (halves away from zero),
// and trailing zeros are dropped, giving 0.d1...dn x 10^E. Fixed notation is used for
// -3 <= E <= 15, that is from 0.0001 up to but not including 10^15; scientific notation
// ("E", a "-" only below zero, no leading zeros) outside. Zero and -0 are "0". With ".":
//
//   0.000123456         -> "0.000123456"       E = -3, the smallest fixed decade
//   0.000015            -> "1.5E-5"            E = -4, scientific
//   999999999999999.5   -> "1E15"              fifteen nines round up to E = 16
//   1070246007805.245   -> "1070246007805.25"  the double is ...805.2449951171875, whose
//                                              18 digits 107024600780524500 round up
std::string FormatNumberText(double value, char separator);

// The same text written to `out`, which has room for kMaxNumberTextLength characters;
// returns the end of what was written. For callers that avoid allocating. The text is
// stored in fixed-size pieces, so the room past the returned end may be written too.
char* FormatNumberTextTo(char* out, double value, char separator) noexcept;
