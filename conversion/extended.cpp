#include "conversion/extended.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

int LeadingZeros(UInt128 s) noexcept
{
    const auto high = static_cast<std::uint64_t>(s >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(s));
}

Extended Zero(bool negative) noexcept
{
    return {0, Extended::kSubnormalExponent, negative};
}

}  // namespace

Extended ExtendedFromDouble(double x) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<std::int32_t>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    std::int32_t exponent = -1074;
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    } else if (m == 0) {
        return Zero(negative);
    }
    // Every double is a normal extended value: shift its leading bit up to bit 63.
    const int shift = std::countl_zero(m);
    return {m << shift, exponent - shift, negative};
}

Extended RoundToExtended(bool negative, UInt128 s, std::int32_t exponent) noexcept
{
    const int lead = 127 - LeadingZeros(s);
    if (lead <= 63)
        return {static_cast<std::uint64_t>(s) << (63 - lead), exponent - (63 - lead), negative};
    const int shift = lead - 63;
    auto significand = static_cast<std::uint64_t>(s >> shift);
    const UInt128 rest = s & ((static_cast<UInt128>(1) << shift) - 1);
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    exponent += shift;
    if (rest > half || (rest == half && (significand & 1) != 0)) {
        if (++significand == 0) {  // all ones rounded up: the next power of two
            significand = kTopBit;
            ++exponent;
        }
    }
    return {significand, exponent, negative};
}

Extended Multiply(Extended a, Extended b) noexcept
{
    const bool negative = a.negative != b.negative;
    if (a.significand == 0)
        return Zero(negative);
    return RoundToExtended(negative, static_cast<UInt128>(a.significand) * b.significand,
                           a.exponent + b.exponent);
}

Extended Divide(Extended a, const Divisor& b) noexcept
{
    const bool negative = a.negative != b.value.negative;
    if (a.significand == 0)
        return Zero(negative);
    const std::uint64_t d = b.value.significand;
    // The dividend a x 2^63 or a x 2^64, whichever makes a quotient of exactly 64 bits;
    // its high word is below d, as the division needs.
    const int up = a.significand >= d ? 63 : 64;
    const UInt128 u = static_cast<UInt128>(a.significand) << up;
    const auto u1 = static_cast<std::uint64_t>(u >> 64);
    const auto u0 = static_cast<std::uint64_t>(u);
    // The quotient estimated from the reciprocal is at most two too small or one too big.
    const UInt128 estimate = static_cast<UInt128>(b.reciprocal) * u1 + u;
    auto q = static_cast<std::uint64_t>(estimate >> 64) + 1;
    std::uint64_t r = u0 - q * d;
    if (r > static_cast<std::uint64_t>(estimate)) {
        --q;
        r += d;
    }
    if (r >= d) {
        ++q;
        r -= d;
    }
    // To nearest by the remainder against d - r, ties to even. The quotient never rounds
    // up to 2^64: it is at most 2^64 - 1 only where a >= d, and then r < d / 2.
    if (r > d - r || (r == d - r && (q & 1) != 0))
        ++q;
    return {q, a.exponent - b.value.exponent - up, negative};
}

Extended Add(Extended a, Extended b) noexcept
{
    // |a| >= |b|, so that a's exponent leads and a difference keeps a's sign.
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const Extended t = a;
        a = b;
        b = t;
    }
    if (b.significand == 0) {
        if (a.significand == 0)  // -0 + -0 is -0; any other sum of zeros +0
            return Zero(a.negative && b.negative);
        return a;
    }
    // a's significand at bit 126 of 128, b's shifted to a's exponent with one bit to spare:
    // bit 0 holds only whether anything of b fell off, so a sum or difference with it lies
    // strictly between the same two halfway points as the exact one.
    const UInt128 x = static_cast<UInt128>(a.significand) << 63;
    const UInt128 full = static_cast<UInt128>(b.significand) << 62;
    const int distance = a.exponent - b.exponent;
    UInt128 y = 1;
    if (distance < 128) {
        const UInt128 kept = full >> distance;
        y = (kept << 1) | ((kept << distance) != full ? 1 : 0);
    }
    const std::int32_t exponent = a.exponent - 63;
    if (a.negative == b.negative)
        return RoundToExtended(a.negative, x + y, exponent);
    if (x == y)
        return Zero(false);
    return RoundToExtended(a.negative, x - y, exponent);
}

bool TryRoundToDouble(Extended value, double& result) noexcept
{
    std::uint64_t bits = 0;
    if (value.significand != 0) {
        const int lead = value.exponent + 63 - std::countl_zero(value.significand);
        if (lead > 1023)
            return false;
        // The last bit the double keeps: 52 below the leading bit, or 2^-1074 for subnormals.
        const int last = lead - 52 > -1074 ? lead - 52 : -1074;
        const int shift = last - value.exponent;  // 11 or more
        if (shift <= 64) {
            const UInt128 s = value.significand;
            auto kept = static_cast<std::uint64_t>(s >> shift);
            const UInt128 rest = s & ((static_cast<UInt128>(1) << shift) - 1);
            const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
            if (rest > half || (rest == half && (kept & 1) != 0))
                ++kept;
            // The leading bit, where there is one, adds one to the biased exponent field, so
            // a carry out of the significand moves on to the next binade by itself.
            bits = (static_cast<std::uint64_t>(last + 1074) << 52) + kept;
            if (bits >= 0x7ff0000000000000ULL)
                return false;
        }
    }
    bits |= static_cast<std::uint64_t>(value.negative) << 63;
    std::memcpy(&result, &bits, sizeof result);
    return true;
}
