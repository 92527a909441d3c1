#pragma once

// The core as it was when it computed in the x87 80-bit format, kept only as the reference
// of the differential run: built where long double is that format.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace x87 {

// Whether an extended value rounds to a finite double: its magnitude is below
// 2^1024 - 2^970, where the cast would give infinity. The test is explicit so nothing
// traps and no floating-point state outlives a failed command.
inline bool FitsInDouble(long double value) noexcept
{
    constexpr long double kOverflowBound = 0x1.fffffffffffff8p+1023L;
    return std::fabs(value) < kOverflowBound;
}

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

// Selects one row of the table; 24..255 select none and leave the number unchanged.
using ConversionCode = std::uint8_t;

enum class ConversionOperation { Multiply, Divide, FahrenheitToCelsius, CelsiusToFahrenheit };

struct ConversionRow {
    ConversionCode code;
    std::string_view caption;  // also the caption of the button that carries the code
    // The direction in words, for what a screen reader says after the caption, which
    // abbreviates ("l to UK gal", "Hp to W").
    std::string_view description;
    ConversionOperation operation;
    std::string_view factorText;  // the factor as written ("25.4"); empty for the temperature rows
    long double factor;  // the extended value nearest to factorText; 0 for the temperature rows
};

inline constexpr std::size_t kConversionCount = 24;

// The rows, indexed by code.
const std::array<ConversionRow, kConversionCount>& ConversionTable() noexcept;

// x converted by the row of `code`: every step in extended precision, the result rounded
// once more to double. Codes 24..255 give x back bit for bit. False, `result` left alone,
// when the result lies beyond the double range.
bool TryApplyConversion(ConversionCode code, double x, double& result) noexcept;

// The same, throwing EOverflow when the result lies beyond the double range.
double ApplyConversion(ConversionCode code, double x);

// The three outcomes of one conversion command.
enum class ConvertStatus : std::uint8_t { Converted, BadInput, Overflow };

// In the manner of std::from_chars_result: where the written text ends, and how the
// command ended. Only Converted writes anything; otherwise ptr is where writing would
// have begun.
struct ConvertResult {
    char* ptr;
    ConvertStatus status;
};

// One conversion command without exceptions, for callers to whom a text that is not a
// number, or a value beyond the double range, is an ordinary answer: a blank text reads
// as "0"; the text is read, rounded to double, converted by `code` and written to `out`
// (room for kMaxNumberTextLength characters). BadInput where the text is not a number;
// Overflow where the read value or the result is beyond the double range. Reads and
// computes in extended precision in the process's floating-point state, which the
// differential run leaves as the C library sets it up.
ConvertResult TryConvertTextTo(char* out, std::string_view fieldText, ConversionCode code,
                               char separator) noexcept;

// The same command for callers that treat the failures as errors: throws the
// EConvertError of ParseNumberText for bad input and EOverflow for an overflow.
std::string ConvertText(std::string_view fieldText, ConversionCode code, char separator);

// The same text written to `out` (room for kMaxNumberTextLength characters); returns
// the end of what was written. Throws as ConvertText does.
char* ConvertTextTo(char* out, std::string_view fieldText, ConversionCode code, char separator);

}  // namespace x87
