#pragma once

// The conversion rows as they were computed in the x87 80-bit format, kept only as the
// reference of the differential run: built where long double is that format. The
// hardware's multiply, divide, add and subtract in extended precision and its rounding
// to double are what is compared; reading and writing are checked against MPFR.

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

}  // namespace x87
