#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "conversion/extended.h"

// Selects one row of the table; 24..255 select none and leave the number unchanged.
using ConversionCode = std::uint8_t;

enum class ConversionOperation { Multiply, Divide, FahrenheitToCelsius, CelsiusToFahrenheit };

struct ConversionRow {
    ConversionCode code;
    std::string_view caption;  // also the caption of the button that carries the code
    ConversionOperation operation;
    std::string_view factorText;  // the factor as written ("25.4"); empty for the temperature rows
    // The extended value nearest to factorText, ready to divide by; zero for the
    // temperature rows.
    Divisor factor;
};

inline constexpr std::size_t kConversionCount = 24;

// The rows, indexed by code.
const std::array<ConversionRow, kConversionCount>& ConversionTable() noexcept;

// x (finite) converted by the row of `code`: every step in extended precision, the result rounded
// once more to double. Codes 24..255 give x back bit for bit. False, `result` left alone,
// when the result lies beyond the double range.
bool TryApplyConversion(ConversionCode code, double x, double& result) noexcept;

// The same for x given as an extended value that a double holds exactly, as
// TryRoundToDoublePrecision gives it.
bool TryApplyConversion(ConversionCode code, Extended x, double& result) noexcept;

// The same, throwing EOverflow when the result lies beyond the double range.
double ApplyConversion(ConversionCode code, double x);
