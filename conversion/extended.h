#pragma once

#include <cstdint>

// The 80-bit extended format as a value of our own, in integer arithmetic only: the same
// answers on every processor and under any floating-point state of the process.
//
// The value is (-1)^negative x significand x 2^exponent. The significand carries its
// leading bit explicitly. A normal value has bit 63 set and -16445 <= exponent <= 16320;
// subnormals and zero have exponent -16445 and a smaller significand (the smallest normal
// value, 2^-16382, is 2^63 x 2^-16445).
struct Extended {
    std::uint64_t significand = 0;
    std::int32_t exponent = kSubnormalExponent;
    bool negative = false;

    static constexpr std::int32_t kSubnormalExponent = -16445;
    static constexpr std::int32_t kMaxExponent = 16320;

    friend bool operator==(const Extended&, const Extended&) = default;
};

// A positive normal value to divide by, with the reciprocal of its significand that turns
// the division of a 128-bit number by it into two multiplications (Möller and Granlund,
// "Improved division by invariant integers", 2011): floor((2^128 - 1) / significand) - 2^64,
// made by the compiler (the tables that hold divisors are constexpr), so no library
// division runs.
struct Divisor {
    Extended value;
    std::uint64_t reciprocal;
};

__extension__ typedef unsigned __int128 UInt128;  // -Wpedantic accepts it marked so

constexpr Divisor MakeDivisor(Extended value) noexcept
{
    const UInt128 all = ~static_cast<UInt128>(0);
    return {value, static_cast<std::uint64_t>(all / value.significand)};
}

// Exactly a double's value.
Extended ExtendedFromDouble(double x) noexcept;

// s x 2^exponent (s > 0) rounded to extended, to nearest with ties to even. The callers
// keep the result among the normal values.
Extended RoundToExtended(bool negative, UInt128 s, std::int32_t exponent) noexcept;

// a x b, a / b and a + b rounded to extended, to nearest with ties to even, for finite
// operands whose results stay among the normal values (those of the conversion rows and
// of reading short texts: magnitudes between about 2^-1100 and 2^1100). b is normal.
Extended Multiply(Extended a, Extended b) noexcept;
Extended Divide(Extended a, const Divisor& b) noexcept;
Extended Add(Extended a, Extended b) noexcept;

// The value rounded to double, to nearest with ties to even, subnormals included; false
// where the magnitude is at least 2^1024 - 2^970, which would round to infinity.
bool TryRoundToDouble(Extended value, double& result) noexcept;
