#pragma once

// The powers of five and ten the reader and the writer scale by, and the arithmetic on
// them that both share. The 128-bit powers 5^(28q) and the decade starts are made by
// conversion/make_tables.py (number_tables.h); the integer powers here by the compiler.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "conversion/extended.h"
#include "conversion/number_tables.h"

// 10^0 .. 10^27 are exact in extended (5^27 < 2^64), so one operation with them is
// correctly rounded. Saves only time at this bound: below it the table path and MPFR give
// the same values.
inline constexpr int kMaxExactPower = 27;

// base^0 .. base^(N-1) as integers; the caller keeps them below 2^64.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> IntegerPowers(std::uint64_t base)
{
    std::array<std::uint64_t, N> powers{};
    std::uint64_t p = 1;
    for (auto& power : powers) {
        power = p;
        p *= base;
    }
    return powers;
}

// 5^0 .. 5^27, each below 2^63.
inline constexpr std::array<std::uint64_t, kMaxExactPower + 1> kPowersOfFive =
    IntegerPowers<kMaxExactPower + 1>(5);

// 10^0 .. 10^19 as integers, for folding a short M's excess power of ten into M.
inline constexpr std::array<std::uint64_t, 20> kIntegerPowersOfTen = IntegerPowers<20>(10);

// 10^1 .. 10^27 to divide by (index 0 unused): 5^j with its leading bit at 63, times 2^j.
inline constexpr auto kPowersOfTenToDivideBy = [] {
    std::array<Divisor, kMaxExactPower + 1> divisors{};
    for (int j = 1; j <= kMaxExactPower; ++j) {
        const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(j)];
        const int shift = std::countl_zero(five);
        divisors[static_cast<std::size_t>(j)] = MakeDivisor({five << shift, j - shift, false});
    }
    return divisors;
}();

// floor(log10(2^e)) for -1650 <= e <= 1650, where 78913 / 2^18 is close enough to
// log10(2) (a test checks every e of the range, and that it ends there). Doubles need
// -1074 .. 1023.
constexpr int FloorLog10OfPowerOfTwo(int e) noexcept
{
    return (e * 78913) >> 18;
}

// The high 128 bits of the 256-bit product x y.
inline UInt128 MultiplyHigh(UInt128 x, std::uint64_t yHigh, std::uint64_t yLow) noexcept
{
    const auto xHigh = static_cast<std::uint64_t>(x >> 64);
    const auto xLow = static_cast<std::uint64_t>(x);
    const UInt128 lowLow = static_cast<UInt128>(xLow) * yLow;
    const UInt128 lowHigh = static_cast<UInt128>(xLow) * yHigh;
    const UInt128 highLow = static_cast<UInt128>(xHigh) * yLow;
    const UInt128 highHigh = static_cast<UInt128>(xHigh) * yHigh;
    const UInt128 middle =
        (lowLow >> 64) + static_cast<std::uint64_t>(lowHigh) + static_cast<std::uint64_t>(highLow);
    return highHigh + (lowHigh >> 64) + (highLow >> 64) + (middle >> 64);
}

inline int LeadingZeros(UInt128 x) noexcept
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// m x 5^p for m > 0 and -308 <= p <= 363 is about bits x 2^exponent, with the top bit of
// `bits` at 127 or 126. m x 5^r (0 <= r < 28) is exact and 5^(28q) comes from the table,
// rounded down, so `bits` falls short of the true value by less than two units in its
// last place: under one from the table's rounding and under one from the low half of the
// product left off.
struct PowerOfFiveProduct {
    UInt128 bits;
    int exponent;
};

[[gnu::always_inline]] inline PowerOfFiveProduct MultiplyByPowerOfFive(std::uint64_t m,
                                                                       int p) noexcept
{
    const int q = (p - 28 * kLowestPowerBy28) / 28 + kLowestPowerBy28;  // floor(p / 28)
    const int r = p - 28 * q;
    const PowerOfFive& power = kPowersOfFiveBy28[q - kLowestPowerBy28];
    const UInt128 exact = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(r)];
    const int normalise = LeadingZeros(exact);
    return {MultiplyHigh(exact << normalise, power.high, power.low),
            128 + power.exponent - normalise};
}
