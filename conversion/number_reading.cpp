// Reading a number text: the grammar's parts, then the first of three paths that can
// round M x 10^k once, to nearest: the short exact path (M < 2^64 and 10^|k| exact in
// extended), the table path (M < 2^64 and the 128-bit powers of five), and the long path
// (number_reading_long.cpp), which ends in MPFR.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "base/exception.h"
#include "conversion/number_reading.h"

namespace {

// M x 10^k rounded to extended, for M < 2^64 and -308 <= k <= 363: the table's product
// falls short of the true value by less than two units in its last place, so the bits
// below the 64 of the significand decide the rounding except where they are one half or
// one unit below it: a value above the midpoint can come out there, one at least two
// units below cannot. There it returns false, and MPFR decides on the long path. No value
// here is a midpoint, whose odd part is below 2^65: above 10^27 that of M x 10^k has the
// factor 5^28 > 2^65, and below 10^-27 M would need 5^-k as a factor.
bool ScaledByTablePower(std::uint64_t m, int k, bool negative, Extended& value) noexcept
{
    const PowerOfFiveProduct product = MultiplyByPowerOfFive(m, k);
    // The product's top bit is bit 127 or 126; the 64 bits from it are the significand.
    const int restBits = 63 + static_cast<int>(product.bits >> 127);
    auto significand = static_cast<std::uint64_t>(product.bits >> restBits);
    const UInt128 rest = product.bits & ((static_cast<UInt128>(1) << restBits) - 1);
    const UInt128 half = static_cast<UInt128>(1) << (restBits - 1);
    if (rest >= half - 1 && rest <= half)
        return false;
    // 10^k = 5^k x 2^k; the exponent is that of the significand's last bit.
    int exponent = restBits + product.exponent + k;
    if (rest > half && ++significand == 0) {
        significand = std::uint64_t{1} << 63;
        ++exponent;
    }
    value = {significand, exponent, negative};
    return true;
}

}  // namespace

ReadStatus ReadNumberText(std::string_view text, char separator, Extended& value) noexcept
{
    NumberParts parts;
    if (!ScanNumberText(text, separator, parts))
        return ReadStatus::NotANumber;

    // With at most 19 digits `leading` is M itself, exact in extended.
    if (parts.digits.size() <= kShortDigits) {
        std::uint64_t m = parts.leading;
        if (m == 0) {
            value = Extended{0, Extended::kSubnormalExponent, parts.negative};
            return ReadStatus::Number;
        }
        // k in int arithmetic: with at most 19 digits the fraction is that short too, and
        // the 64-bit k() costs the hottest path a few instructions a text.
        int k = parts.exponent - static_cast<int>(parts.digits.fraction.size());
        // Powers of ten beyond 10^27 go into M while it stays below 2^64 ("25e30"), and
        // trailing zeros of M give a too negative k back ("1000e-30"): the value is the
        // same. Both save only time: the table gives these values too, more slowly.
        if (k > kMaxExactPower && k - kMaxExactPower < 20
            && m <= std::numeric_limits<std::uint64_t>::max()
                        / kIntegerPowersOfTen[static_cast<std::size_t>(k - kMaxExactPower)]) {
            m *= kIntegerPowersOfTen[static_cast<std::size_t>(k - kMaxExactPower)];
            k = kMaxExactPower;
        }
        while (k < -kMaxExactPower && m % 10 == 0) {
            m /= 10;
            ++k;
        }
        if (k >= -kMaxExactPower && k <= kMaxExactPower) {
            value = ScaledByExactPower(m, k, parts.negative);
            return ReadStatus::Number;
        }
        if (k >= -308 && k <= 363 && ScaledByTablePower(m, k, parts.negative, value))
            return ReadStatus::Number;
    }
    return ReadLongNumber(DigitRuns{parts.digits}, parts.k(), parts.negative, value);
}

void ThrowNotANumber(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' is not a valid floating point value";
    throw EConvertError(std::move(message));
}

Extended ParseNumberText(std::string_view text, char separator)
{
    Extended value;
    if (ReadNumberText(text, separator, value) == ReadStatus::NotANumber)
        ThrowNotANumber(text);
    return value;
}
