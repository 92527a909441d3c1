// The long path of reading: texts of more than 19 digits, powers of ten beyond the table
// and the near ties it leaves. Leading and trailing zeros are looked at here, M is
// compared with the extended range, and what is left is rounded by MPFR.

#include <mpfr.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "conversion/number_reading.h"

namespace {

// Digits of the largest finite extended value: 1.18973...e4932 has 4933 of them.
constexpr std::size_t kMaxExtendedDigits = 4933;
static_assert(kLargestExtendedDigits.size() == kMaxExtendedDigits);

// With count significant digits, M < 10^count, so where count + k is at most this,
// M x 10^k < 10^-4951 lies below half the smallest subnormal extended value (2^-16446,
// about 1.82e-4951) and rounds to zero. Everything above is weighed digit by digit.
constexpr std::int64_t kZeroMagnitude = -4951;

// MPFR's exponent range set to the extended format's for one reading, and given back.
// MPFR writes x = f x 2^e with 1/2 <= f < 1: the largest extended value is below 2^16384,
// the smallest subnormal is 2^-16445 = 1/2 x 2^-16444.
class ExtendedExponentRange {
public:
    ExtendedExponentRange() noexcept : oldMin_(mpfr_get_emin()), oldMax_(mpfr_get_emax())
    {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
    }
    ~ExtendedExponentRange()
    {
        mpfr_set_emin(oldMin_);
        mpfr_set_emax(oldMax_);
    }
    ExtendedExponentRange(const ExtendedExponentRange&) = delete;
    ExtendedExponentRange& operator=(const ExtendedExponentRange&) = delete;

private:
    mpfr_exp_t oldMin_;
    mpfr_exp_t oldMax_;
};

// M x 10^k for the digits [first, last) of M, rounded once by MPFR at the extended
// format's precision, exponent range and subnormals, on a canonical text built here
// ("<digits>e<k>"). False where the magnitude lies beyond the extended range.
bool RoundedByMpfr(const DigitRuns& digits, std::size_t first, std::size_t last, std::int64_t k,
                   Extended& magnitude) noexcept
{
    char canonical[kMaxExtendedDigits + 32];
    char* out = canonical;
    for (std::size_t i = first; i < last; ++i)
        *out++ = digits[i];
    *out++ = 'e';
    const auto written = std::to_chars(out, canonical + sizeof canonical - 1, k);
    *written.ptr = '\0';

    mpfr_t x;
    mpfr_init2(x, 64);
    bool inRange = true;
    {
        const ExtendedExponentRange range;
        const int ternary = mpfr_strtofr(x, canonical, nullptr, 10, MPFR_RNDN);
        mpfr_subnormalize(x, ternary, MPFR_RNDN);
        if (mpfr_inf_p(x) != 0) {
            inRange = false;
        } else if (mpfr_zero_p(x) == 0) {
            // x = f x 2^e, so f x 2^64 is the significand, exact in 64 bits; a subnormal
            // has zeros at its end that the fixed exponent of subnormals takes off.
            const mpfr_exp_t e = mpfr_get_exp(x);
            mpfr_mul_2si(x, x, 64 - e, MPFR_RNDN);
            std::uint64_t significand = mpfr_get_ui(x, MPFR_RNDN);
            auto exponent = static_cast<std::int32_t>(e - 64);
            if (exponent < Extended::kSubnormalExponent) {
                significand >>= Extended::kSubnormalExponent - exponent;
                exponent = Extended::kSubnormalExponent;
            }
            magnitude = {significand, exponent, false};
        }
    }
    mpfr_clear(x);
    return inRange;
}

}  // namespace

ReadStatus ReadLongNumber(const DigitRuns& digits, std::int64_t k, bool negative,
                          Extended& value) noexcept
{
    // M without its leading zeros.
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (first == digits.size()) {
        value = Extended{0, Extended::kSubnormalExponent, negative};
        return ReadStatus::Number;
    }
    const std::size_t significant = digits.size() - first;

    // M alone beyond the extended range is not a number, whatever k would make of it.
    if (significant > kMaxExtendedDigits)
        return ReadStatus::NotANumber;
    if (significant == kMaxExtendedDigits) {
        for (std::size_t i = 0; i < significant; ++i) {
            const char c = digits[first + i];
            if (c != kLargestExtendedDigits[i]) {
                if (c > kLargestExtendedDigits[i])
                    return ReadStatus::NotANumber;
                break;
            }
        }
    }

    // Zero only where even the largest M of this many digits rounds to zero; a long M
    // lifts a far negative k back into range (4900 digits and k = -5120 is near 1e-220).
    // Saves only time: MPFR gives the same zero, after reading up to 100,000 digits.
    if (static_cast<std::int64_t>(significant) + k <= kZeroMagnitude) {
        value = Extended{0, Extended::kSubnormalExponent, negative};
        return ReadStatus::Number;
    }

    // Trailing zeros move into k: same value, and more texts take the exact product below.
    std::size_t last = digits.size();
    while (digits[last - 1] == '0') {
        --last;
        ++k;
    }
    const std::size_t count = last - first;

    // M < 2^64 and 10^|k| are both exact in extended, so one multiply or divide rounds
    // the exact M x 10^k once, to nearest. Saves only time: MPFR gives the same values.
    if (count <= 20 && k >= -kMaxExactPower && k <= kMaxExactPower) {
        std::uint64_t m = 0;
        bool fits = true;
        for (std::size_t i = first; i < last; ++i) {
            const auto d = static_cast<std::uint64_t>(digits[i] - '0');
            if (m > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
                fits = false;
                break;
            }
            m = m * 10 + d;
        }
        if (fits) {
            value = ScaledByExactPower(m, static_cast<int>(k), negative);
            return ReadStatus::Number;
        }
    }

    Extended magnitude;
    if (!RoundedByMpfr(digits, first, last, k, magnitude))
        return ReadStatus::NotANumber;
    magnitude.negative = negative;
    value = magnitude;
    return ReadStatus::Number;
}
