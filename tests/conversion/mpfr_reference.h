#pragma once

// Exact reference for reading and writing numbers, computed with MPFR: an arithmetic that
// shares nothing with the code under test.

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/extended.h"

namespace reference {

// "<digits>e<k>" rounded once to the x87 extended format (64-bit significand, its exponent
// range, subnormals), to nearest with ties to even; nullopt beyond the extended range.
std::optional<Extended> ReadExtended(const std::string& canonical);

// An extended value rounded to double by MPFR; nullopt where that overflows.
std::optional<double> ExtendedToDouble(const Extended& value);

// Whether the whole number spelt by `digits` (no sign, no leading zeros) exceeds the
// largest finite extended value, (2^64 - 1) x 2^16320, compared exactly.
bool ExceedsLargestExtended(const std::string& digits);

// The 18 significant digits of |v| rounded to nearest, as an integer N in [10^17, 10^18),
// and E with |v| ~ N x 10^(E - 18). v must be finite and nonzero.
struct EighteenDigits {
    std::uint64_t n;
    int e;
};
EighteenDigits Round18(double v);

// The text the writer must give for v, laid out here from Round18's digits by the rules
// of number_text.h: 15 digits, halves away from zero on the 16th, trailing zeros
// dropped, fixed notation for -3 <= E <= 15 and scientific outside, "0" for zeros.
std::string WrittenText(double v, char separator);

// The exact decimal value of a binary number m x 2^q, as "<digits>e<k>" with no trailing
// zeros in the digits.
std::string ExactDecimal(std::uint64_t m, int q, int extraBit);

// x op factor with the factor given as decimal text: the exact result rounded to extended,
// then to double; nullopt when that second rounding overflows.
enum class Op { Multiply, Divide };
std::optional<double> RowResult(double x, Op op, const char* factorText);

// The temperature formulas, each step rounded to extended.
std::optional<double> FahrenheitToCelsius(double x);
std::optional<double> CelsiusToFahrenheit(double x);

}  // namespace reference
