#include "conversion/extended.h"

#include <cassert>

Extended Add(Extended a, Extended b) noexcept
{
    assert(extended_detail::IsNormalOrZero(a) && extended_detail::IsNormalOrZero(b));
    // |a| >= |b|, so that a's exponent leads and a difference keeps a's sign. Normal values
    // and zero are ordered by exponent, then significand: one comparison of both at once.
    const auto magnitude = [](const Extended& v) {
        return (static_cast<UInt128>(
                    static_cast<std::uint32_t>(v.exponent - Extended::kSubnormalExponent))
                << 64)
               | v.significand;
    };
    if (magnitude(a) < magnitude(b)) {
        const Extended t = a;
        a = b;
        b = t;
    }
    // The rows add and subtract 32, so at most one operand is zero, and it is b.
    if (b.significand == 0)
        return a;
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
    if (x == y)  // an exact difference of zero is +0
        return {0, Extended::kSubnormalExponent, false};
    return RoundToExtended(a.negative, x - y, exponent);
}

namespace extended_detail {

bool RoundToDoubleRarely(Extended value, double& result) noexcept
{
    // Beyond the double range, or below 2^-1022: zero, and the values that round to a
    // subnormal double or to zero, in multiples of 2^-1074.
    if (value.exponent > 1023 - 63)
        return false;
    const int shift = -1074 - value.exponent;  // 12 or more
    std::uint64_t kept = 0;
    if (shift <= 64) {  // further down the value is below a quarter of 2^-1074
        const UInt128 s = value.significand;
        kept = static_cast<std::uint64_t>(s >> shift);
        const auto rest = static_cast<std::uint64_t>(s << (128 - shift) >> 64);
        kept += RoundsUp(rest, kept) ? 1 : 0;
    }
    const std::uint64_t bits = kept | (static_cast<std::uint64_t>(value.negative) << 63);
    std::memcpy(&result, &bits, sizeof result);
    return true;
}

}  // namespace extended_detail
