#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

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

namespace extended_detail {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// The preconditions below are asserted in the debug and sanitizer builds; the release
// build defines NDEBUG and checks nothing. Bitwise, not short-circuit: the asserts are
// the only decisions, so that coverage need not count these helpers' branches.
constexpr bool IsNormal(const Extended& v) noexcept
{
    return (v.significand >> 63 != 0) & (v.exponent >= Extended::kSubnormalExponent)
           & (v.exponent <= 16320);
}

constexpr bool IsNormalOrZero(const Extended& v) noexcept
{
    return IsNormal(v) | ((v.significand == 0) & (v.exponent == Extended::kSubnormalExponent));
}

// kept x 2^exponent, one unit up where `up`; an all-ones significand rounded up becomes the
// next power of two.
inline Extended Rounded(bool negative, std::uint64_t kept, std::int32_t exponent, bool up) noexcept
{
    kept += up ? 1 : 0;
    if (kept == 0) {
        kept = kTopBit;
        ++exponent;
    }
    return {kept, exponent, negative};
}

// Whether the bits below the kept ones, `rest` from the top of a word, round it up: above
// one half, or one half with an odd significand.
inline bool RoundsUp(std::uint64_t rest, std::uint64_t kept) noexcept
{
    return rest > kTopBit || (rest == kTopBit && (kept & 1) != 0);
}

bool RoundToDoubleRarely(Extended value, double& result) noexcept;

}  // namespace extended_detail

// Exactly a double's value. x is finite.
inline Extended ExtendedFromDouble(double x) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    assert(biased != 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) [[likely]]
        return {(fraction << 11) | extended_detail::kTopBit, biased - 1086, negative};
    if (fraction == 0)
        return {0, Extended::kSubnormalExponent, negative};
    // A subnormal double is a normal extended value: its leading bit goes up to bit 63.
    const int shift = std::countl_zero(fraction);
    return {fraction << shift, -1074 - shift, negative};
}

// s x 2^exponent (s > 0) rounded to extended, to nearest with ties to even. The callers
// keep the result among the normal values.
inline Extended RoundToExtended(bool negative, UInt128 s, std::int32_t exponent) noexcept
{
    assert(s != 0);
    const auto high = static_cast<std::uint64_t>(s >> 64);
    const int lead = high != 0 ? 127 - std::countl_zero(high)
                               : 63 - std::countl_zero(static_cast<std::uint64_t>(s));
    if (lead <= 63) {
        const Extended exact{static_cast<std::uint64_t>(s) << (63 - lead), exponent - (63 - lead),
                             negative};
        assert(extended_detail::IsNormal(exact));
        return exact;
    }
    const int shift = lead - 63;
    const auto kept = static_cast<std::uint64_t>(s >> shift);
    const auto rest = static_cast<std::uint64_t>(s << (128 - shift) >> 64);
    const Extended rounded = extended_detail::Rounded(negative, kept, exponent + shift,
                                                      extended_detail::RoundsUp(rest, kept));
    assert(extended_detail::IsNormal(rounded));
    return rounded;
}

// a x b, a / b and a + b rounded to extended, to nearest with ties to even, for finite
// operands whose results stay among the normal values (those of the conversion rows and
// of reading short texts: magnitudes between about 2^-1100 and 2^1100). b is normal, and
// so is a unless it is zero.
inline Extended Multiply(Extended a, Extended b) noexcept
{
    assert(extended_detail::IsNormal(b) && extended_detail::IsNormalOrZero(a));
    const bool negative = a.negative != b.negative;
    if (a.significand == 0)
        return {0, Extended::kSubnormalExponent, negative};
    // Two significands of 64 bits with their top bits set: a product of 127 or 128 bits.
    const UInt128 product = static_cast<UInt128>(a.significand) * b.significand;
    const auto top = static_cast<int>(product >> 127);
    const auto kept = static_cast<std::uint64_t>(product >> (63 + top));
    const std::uint64_t rest = static_cast<std::uint64_t>(product) << (1 - top);
    const Extended result = extended_detail::Rounded(
        negative, kept, a.exponent + b.exponent + 63 + top, extended_detail::RoundsUp(rest, kept));
    assert(extended_detail::IsNormal(result));
    return result;
}

inline Extended Divide(Extended a, const Divisor& b) noexcept
{
    assert(extended_detail::IsNormal(b.value) && extended_detail::IsNormalOrZero(a));
    const bool negative = a.negative != b.value.negative;
    if (a.significand == 0)
        return {0, Extended::kSubnormalExponent, negative};
    const std::uint64_t d = b.value.significand;
    // The dividend a x 2^63 or a x 2^64, whichever makes a quotient of exactly 64 bits;
    // its high word is below d, as the division needs.
    // Its two words made apart: a 128-bit shift by a variable count costs more.
    const std::uint64_t shiftedLess = a.significand >= d ? 1 : 0;
    const std::uint64_t u1 = a.significand >> shiftedLess;
    const std::uint64_t u0 = (a.significand & shiftedLess) << 63;
    const UInt128 u = (static_cast<UInt128>(u1) << 64) | u0;
    // The quotient estimated from the reciprocal, plus one, is exact or one too big. The
    // general method needs a second correction where the estimate falls short by more than
    // one; here it cannot: with beta = 2^64 the shortfall is below u0 (beta - d) / (d beta)
    // + (1 + 1/d) u1 / beta, and either u0 = 0 and u1 = a < d (a below d), or u0 <= beta/2
    // and u1 < beta/2 (a shifted one less), so it stays below one.
    const UInt128 estimate = static_cast<UInt128>(b.reciprocal) * u1 + u;
    auto q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t r = u0 - q * d;
    // One too big about half the time: corrected without a branch, which would be a coin
    // toss for the processor.
    const std::uint64_t tooBig =
        0 - static_cast<std::uint64_t>(r > static_cast<std::uint64_t>(estimate));
    q += tooBig;
    r += tooBig & d;
    // To nearest by the remainder against d - r. No quotient is a tie: r = d - r would
    // make 2u, a multiple of 2^64, equal to (2q + 1) d, which has as many factors of two
    // as d < 2^64. The quotient never rounds up to 2^64: it is at most 2^64 - 1 only
    // where a >= d, and then r < d / 2.
    q += r > d - r ? 1 : 0;
    const Extended result{
        q, a.exponent - b.value.exponent - 64 + static_cast<std::int32_t>(shiftedLess), negative};
    assert(extended_detail::IsNormal(result));
    return result;
}

Extended Add(Extended a, Extended b) noexcept;

// The value rounded to double, to nearest with ties to even, subnormals included; false
// where the magnitude is at least 2^1024 - 2^970, which would round to infinity.
inline bool TryRoundToDouble(Extended value, double& result) noexcept
{
    // The usual case: a normal value whose leading bit lies where doubles are normal, so
    // the double keeps the top 53 bits, rounded on the 11 below them.
    const std::int32_t lead = value.exponent + 63;
    if ((value.significand >> 63) == 0 || lead < -1022 || lead > 1023) [[unlikely]]
        return extended_detail::RoundToDoubleRarely(value, result);
    const std::uint64_t s = value.significand;
    const std::uint64_t kept = (s >> 11) + (((s & 0x7ff) + ((s >> 11) & 1) + 0x3ff) >> 11);
    // The leading bit adds one to the biased exponent field, so a carry out of the
    // significand moves on to the next binade by itself.
    const std::uint64_t bits = (static_cast<std::uint64_t>(lead + 1022) << 52) + kept;
    if (bits >= 0x7ff0000000000000ULL)
        return false;
    const std::uint64_t withSign = bits | (static_cast<std::uint64_t>(value.negative) << 63);
    std::memcpy(&result, &withSign, sizeof result);
    return true;
}

// The same rounding kept as an extended value: ExtendedFromDouble of TryRoundToDouble's
// result, without the trip through a double's bits.
inline bool TryRoundToDoublePrecision(Extended value, Extended& rounded) noexcept
{
    const std::int32_t lead = value.exponent + 63;
    if ((value.significand >> 63) == 0 || lead < -1022 || lead > 1023) [[unlikely]] {
        double result = 0;
        if (!extended_detail::RoundToDoubleRarely(value, result))
            return false;
        rounded = ExtendedFromDouble(result);
        return true;
    }
    // The top 53 bits, rounded on the 11 below them; all ones rounded up carry out of the
    // word into the next binade.
    const std::uint64_t s = value.significand;
    const std::uint64_t up = s + 0x3ff + ((s >> 11) & 1);
    if (up < s) [[unlikely]] {
        if (lead == 1023)
            return false;
        rounded = {extended_detail::kTopBit, value.exponent + 1, value.negative};
        return true;
    }
    rounded = {up & ~std::uint64_t{0x7ff}, value.exponent, value.negative};
    return true;
}
