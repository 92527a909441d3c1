#include "conversion/number_text.h"

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "base/exception.h"
#include "conversion/number_tables.h"

namespace {

// Digits of the largest finite extended value: 1.18973...e4932 has 4933 of them.
constexpr std::size_t kMaxExtendedDigits = 4933;
static_assert(kLargestExtendedDigits.size() == kMaxExtendedDigits);

// The exponent stops right after the digit with which it reaches this.
constexpr int kExponentStop = 500;

// With count significant digits, M < 10^count, so where count + k is at most this,
// M x 10^k < 10^-4951 lies below half the smallest subnormal extended value (2^-16446,
// about 1.82e-4951) and rounds to zero. Everything above is weighed digit by digit.
constexpr std::int64_t kZeroMagnitude = -4951;

// 10^0 .. 10^27 are exact in extended (5^27 < 2^64), so one operation with them is
// correctly rounded.
constexpr int kMaxExactPower = 27;

// A short M has at most this many digits, so that it is below 2^64.
constexpr std::size_t kShortDigits = 19;

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

// One half, as the top bit of a word of bits below a unit.
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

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
constexpr std::array<std::uint64_t, 28> kPowersOfFive = IntegerPowers<28>(5);

// 10^1 .. 10^27 to divide by (index 0 unused): 5^j with its leading bit at 63, times 2^j.
constexpr auto kPowersOfTenToDivideBy = [] {
    std::array<Divisor, kMaxExactPower + 1> divisors{};
    for (int j = 1; j <= kMaxExactPower; ++j) {
        const std::uint64_t five = kPowersOfFive[static_cast<std::size_t>(j)];
        const int shift = std::countl_zero(five);
        divisors[static_cast<std::size_t>(j)] = MakeDivisor({five << shift, j - shift, false});
    }
    return divisors;
}();

// The high 128 bits of the 256-bit product x y.
UInt128 MultiplyHigh(UInt128 x, std::uint64_t yHigh, std::uint64_t yLow) noexcept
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

int LeadingZeros(UInt128 x) noexcept
{
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// M x 10^k for M < 2^64 and |k| <= 27, rounded once: M x 5^k < 2^127 is exact, and
// M / 10^-k is one correctly rounded division.
[[gnu::always_inline]] inline Extended ScaledExactly(std::uint64_t m, int k, bool negative) noexcept
{
    if (k >= 0)
        return RoundToExtended(
            negative, static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(k)], k);
    const int shift = std::countl_zero(m);
    return Divide({m << shift, -shift, negative},
                  kPowersOfTenToDivideBy[static_cast<std::size_t>(-k)]);
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Where the digits of M lie in the text: an integer part and a fraction part, split by
// the separator.
struct DigitRuns {
    std::string_view integer;
    std::string_view fraction;

    std::size_t size() const noexcept { return integer.size() + fraction.size(); }
    char operator[](std::size_t i) const noexcept
    {
        return i < integer.size() ? integer[i] : fraction[i - integer.size()];
    }
};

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
// ("<digits>e<k>"). False where the magnitude lies beyond the extended range. Kept out of
// line: the common texts never come here.
[[gnu::noinline]] bool ReadExactly(const DigitRuns& digits, std::size_t first, std::size_t last,
                                   std::int64_t k, Extended& magnitude) noexcept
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

bool IsBlankText(std::string_view text) noexcept
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

namespace {

// 10^0 .. 10^19 as integers, for folding a short M's excess power of ten into M.
constexpr std::array<std::uint64_t, 20> kIntegerPowersOfTen = IntegerPowers<20>(10);

// M x 10^k rounded to extended, for M < 2^64 and -308 <= k <= 363: M x 5^r is exact and
// 5^(28q) comes from the table, so the high half of their product falls short of the true
// value by less than two units in its last place, and the bits below the 64 of the
// significand decide the rounding except within two units below one half. There it
// returns false and the C library decides. (Below 10^-27 no value is a midpoint: M would
// need 5^-k as a factor.)
bool ScaledByTable(std::uint64_t m, int k, bool negative, Extended& value) noexcept
{
    const int q = (k - 28 * kLowestPowerBy28) / 28 + kLowestPowerBy28;  // floor(k / 28)
    const int r = k - 28 * q;
    const PowerOfFive& power = kPowersOfFiveBy28[q - kLowestPowerBy28];
    const UInt128 exact = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(r)];
    const int normalise = LeadingZeros(exact);
    const UInt128 product = MultiplyHigh(exact << normalise, power.high, power.low);
    // The product's top bit is bit 127 or 126; the 64 bits from it are the significand.
    const int restBits = 63 + static_cast<int>(product >> 127);
    auto significand = static_cast<std::uint64_t>(product >> restBits);
    const UInt128 rest = product & ((static_cast<UInt128>(1) << restBits) - 1);
    const UInt128 half = static_cast<UInt128>(1) << (restBits - 1);
    if (rest >= half - 2 && rest <= half)
        return false;
    int exponent =
        restBits + 128 + power.exponent + k - normalise;  // of the significand's last bit
    if (rest > half && ++significand == 0) {
        significand = std::uint64_t{1} << 63;
        ++exponent;
    }
    value = {significand, exponent, negative};
    return true;
}

// Digits from p on, checked, and the first `room` of them accumulated into m in the same
// pass; returns the first character that is not a digit. A digit past M's first 19 can
// change the value only through the slow paths, which read the text again, so it is only
// checked.
[[gnu::always_inline]] inline const char*
AccumulateDigits(const char* p, const char* const end, std::uint64_t& m, std::size_t& room) noexcept
{
    const char* const begin = p;
    const char* const stop = p + std::min(room, static_cast<std::size_t>(end - p));
    while (p != stop) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (d > 9)
            break;
        m = m * 10 + d;
        ++p;
    }
    room -= static_cast<std::size_t>(p - begin);
    while (p != end && IsDigit(*p))
        ++p;
    return p;
}

// The texts the fast path does not take: more than 19 digits, or 10^|k| not exact in
// extended. Leading and trailing zeros are looked at here, M is compared with the
// extended range, and MPFR rounds what is left.
[[gnu::noinline]] ReadStatus ReadLong(const DigitRuns& digits, int exponent, bool negative,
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

    std::int64_t k =
        static_cast<std::int64_t>(exponent) - static_cast<std::int64_t>(digits.fraction.size());
    // Zero only where even the largest M of this many digits rounds to zero; a long M
    // lifts a far negative k back into range (4900 digits and k = -5120 is near 1e-220).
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
    // the exact M x 10^k once, to nearest.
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
            value = ScaledExactly(m, static_cast<int>(k), negative);
            return ReadStatus::Number;
        }
    }

    Extended magnitude;
    if (!ReadExactly(digits, first, last, k, magnitude))
        return ReadStatus::NotANumber;
    magnitude.negative = negative;
    value = magnitude;
    return ReadStatus::Number;
}

}  // namespace

ReadStatus ReadNumberText(std::string_view text, char separator, Extended& value) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();

    // Only the space is skipped; a tab is not blank here although IsBlankText says it is.
    while (p != end && *p == ' ')
        ++p;

    // One sign, and the number follows it at once.
    if (p == end)
        return ReadStatus::NotANumber;
    const bool negative = *p == '-';
    p += (negative || *p == '+') ? 1 : 0;

    // Integer digits, possibly none, then the separator and the fraction digits, possibly
    // none; a lone separator is zero. M is accumulated in the pass that checks the digits.
    std::uint64_t m = 0;
    std::size_t room = kShortDigits;
    const char* const integerBegin = p;
    p = AccumulateDigits(p, end, m, room);
    const std::string_view integerDigits(integerBegin, static_cast<std::size_t>(p - integerBegin));
    bool sawSeparator = false;
    std::string_view fractionDigits;
    if (p != end && *p == separator) {
        sawSeparator = true;
        ++p;
        const char* const fractionBegin = p;
        p = AccumulateDigits(p, end, m, room);
        fractionDigits =
            std::string_view(fractionBegin, static_cast<std::size_t>(p - fractionBegin));
    }

    // Neither a digit nor the separator: "e5", a sign alone.
    if (integerDigits.empty() && !sawSeparator)
        return ReadStatus::NotANumber;

    // The exponent; a letter without digits means 0 ("5e", "5e+").
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Stops right after the digit that reaches the bound, so a further digit is junk
        // and X never exceeds 4999: 1e4999 is judged by range, 1e5000 is not a number.
        while (p != end && IsDigit(*p)) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
            if (exponent >= kExponentStop)
                break;
        }
        if (exponentNegative)
            exponent = -exponent;
    }

    while (p != end && *p == ' ')
        ++p;

    // Anything left over, a tab, a second separator or a digit after the exponent's stop.
    if (p != end)
        return ReadStatus::NotANumber;

    // Fast path: with at most 19 digits m is M itself, exact in extended, and where 10^|k|
    // is exact too, one multiply or divide rounds the exact M x 10^k once, to nearest.
    const std::size_t count = integerDigits.size() + fractionDigits.size();
    if (count <= kShortDigits) {
        if (m == 0) {
            value = Extended{0, Extended::kSubnormalExponent, negative};
            return ReadStatus::Number;
        }
        int k = exponent - static_cast<int>(fractionDigits.size());
        // Powers of ten beyond 10^27 go into M while it stays below 2^64 ("25e30"), and
        // trailing zeros of M give a too negative k back ("1000e-30"): the value is the same.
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
            value = ScaledExactly(m, k, negative);
            return ReadStatus::Number;
        }
        if (k >= -308 && k <= 363 && ScaledByTable(m, k, negative, value))
            return ReadStatus::Number;
    }
    return ReadLong(DigitRuns{integerDigits, fractionDigits}, exponent, negative, value);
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

namespace {

// The significand and the exponent of a positive finite double, a = m x 2^e2, from the
// bits of its magnitude.
struct Binary {
    std::uint64_t m;
    int e2;
};

Binary Decompose(std::uint64_t bits) noexcept
{
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// The 18 correctly rounded digits of a as N (10^17 <= N < 10^18) and E, a ~ N x 10^(E-18),
// computed exactly for 1e-10 <= a < 1e18, where most field values lie: a = m x 2^e2 and
// N = a x 10^p = m x 5^p x 2^(e2+p) with 0 <= p <= 27, so m x 5^p < 2^116 is exact in 128
// bits and only a shift by e2 + p, rounded to nearest with ties to even, is left. `bits`
// are a's.
bool EighteenDigitsExactly(std::uint64_t bits, std::uint64_t& n, int& e) noexcept
{
    if (bits < kDecadeStarts[0] || bits >= kDecadeStarts[18 - kLowestDecade])
        return false;
    const auto [m, e2] = Decompose(bits);
    // floor(log10(a)) is floor(log10(2^(e2+52))) or one more; the decade table says which.
    const int low = ((e2 + 52) * 78913) >> 18;
    const int d = low + (bits >= kDecadeStarts[low + 1 - kLowestDecade] ? 1 : 0);
    const int p = 17 - d;
    e = d + 1;
    const UInt128 scaled = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(p)];
    const int shift = e2 + p;
    if (shift >= 0) {
        n = static_cast<std::uint64_t>(scaled) << shift;
        return true;
    }
    // N >= 10^17 > 2^56 and scaled < 2^116, so 1 <= right <= 60: the quotient and the bits
    // shifted out each fit one word, and no 128-bit shift by a variable count is needed.
    const int right = -shift;
    const auto highWord = static_cast<std::uint64_t>(scaled >> 64);
    const auto lowWord = static_cast<std::uint64_t>(scaled);
    const std::uint64_t quotient = (highWord << (64 - right)) | (lowWord >> right);
    const std::uint64_t rest = lowWord << (64 - right);
    // To nearest, ties to even, without a branch: just under one half added to the rest
    // carries out of the word exactly where the rest lies above one half, and the
    // quotient's last bit adds the missing unit to a tie only where the quotient is odd.
    // N never rounds up to 10^18 here: that needs a within 5 x 10^-19 of its relative
    // distance below a power of ten, and the double below each of 10^-9 .. 10^18 lies
    // farther (a test checks each).
    std::uint64_t sum = 0;
    const bool up = __builtin_add_overflow(rest, (kHalf - 1) + (quotient & 1), &sum);
    n = quotient + (up ? 1 : 0);
    return true;
}

// m x 2^(e2+p) / 5^-p rounded to an integer, to nearest, in GMP's exact integers: the way
// out of EighteenDigitsFromTable where its product cannot tell which way to round. Only
// magnitudes above 10^215 come here (find_undecided_doubles.py lists every one), so p < 0
// and e2 + p > 0. The denominator is odd, so twice the remainder never equals it: no tie.
[[gnu::noinline]] std::uint64_t RoundedExactly(std::uint64_t m, int e2, int p) noexcept
{
    mpz_t numerator;
    mpz_t denominator;
    mpz_t remainder;
    mpz_init_set_ui(numerator, m);
    mpz_mul_2exp(numerator, numerator, static_cast<mp_bitcnt_t>(e2 + p));
    mpz_init(denominator);
    mpz_ui_pow_ui(denominator, 5, static_cast<unsigned long>(-p));
    mpz_init(remainder);
    mpz_tdiv_qr(numerator, remainder, numerator, denominator);
    mpz_mul_2exp(remainder, remainder, 1);
    std::uint64_t n = mpz_get_ui(numerator);
    if (mpz_cmp(remainder, denominator) > 0)
        ++n;
    mpz_clear(numerator);
    mpz_clear(denominator);
    mpz_clear(remainder);
    return n;
}

// The 18 digits of any finite a > 0, for the magnitudes outside the exact range: N is
// a x 10^p = m x 5^r x 5^(28q) x 2^(e2+p), with m x 5^r exact and 5^(28q) from the table,
// and the product falls short of the true value by less than 2^-63 of N's last unit
// (2^-66 from the table's rounding, 2^-66 from the low half of the product, 2^-64 from
// keeping 64 bits of fraction). So the fraction's first 64 bits decide the rounding except
// within two units below one half, where GMP decides. Four doubles come there, all near
// 1e216 and 1e233 (tests/conversion/find_undecided_doubles.py searches every one exactly).
void EighteenDigitsFromTable(std::uint64_t bits, std::uint64_t& n, int& e) noexcept
{
    const auto [m, e2] = Decompose(bits);
    // floor(log10(a)), or one less: then N has 19 digits and the next decade is taken.
    int d = ((e2 + 63 - std::countl_zero(m)) * 78913) >> 18;
    for (;;) {
        const int p = 17 - d;
        const int q = (p - 28 * kLowestPowerBy28) / 28 + kLowestPowerBy28;  // floor(p / 28)
        const int r = p - 28 * q;
        const PowerOfFive& power = kPowersOfFiveBy28[q - kLowestPowerBy28];
        const UInt128 exact = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(r)];
        const int normalise = LeadingZeros(exact);
        const UInt128 product = MultiplyHigh(exact << normalise, power.high, power.low);
        // N's bits begin `shift` bits up the product's high half: 66..71 for 18 digits.
        const int shift = normalise - power.exponent - p - e2 - 128;
        const auto whole = static_cast<std::uint64_t>(product >> shift);
        if (whole >= kTenTo18) {
            ++d;
            continue;
        }
        const auto fraction = static_cast<std::uint64_t>(product >> (shift - 64));
        if (fraction >= kHalf - 2 && fraction <= kHalf) [[unlikely]]
            n = RoundedExactly(m, e2, p);
        else
            n = whole + (fraction > kHalf ? 1 : 0);
        e = d + 1;
        if (n == kTenTo18) {
            n = kTenTo17;
            ++e;
        }
        return;
    }
}

// v < 10^8 as eight digits 0..9, one a byte, the first in the lowest byte, so that the
// word stored is the text: v is split in halves, quarters and digits in parallel lanes,
// each division a multiply and a shift that is exact in the lane's range.
inline std::uint64_t EightDigits(std::uint32_t v) noexcept
{
    std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
    const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007FULL;  // /100 below 10^4
    x = hundreds | ((x - hundreds * 100) << 16);
    const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000FULL;  // /10 below 100
    return tens | ((x - tens * 10) << 8);
}

constexpr std::uint64_t kZeroCharacters = 0x3030303030303030ULL;

// The words above hold text with its first character in the lowest byte, which is the
// first byte in memory on a little-endian machine; a big-endian one swaps them before
// the store. On amd64 the swap is not compiled at all.
constexpr bool kBigEndian = std::endian::native == std::endian::big;
static_assert(kBigEndian || std::endian::native == std::endian::little);

template <typename Word>
void StoreText(char* out, Word text) noexcept
{
    if constexpr (kBigEndian) {
        if constexpr (sizeof(Word) == 16) {
            text = (static_cast<UInt128>(__builtin_bswap64(static_cast<std::uint64_t>(text))) << 64)
                   | __builtin_bswap64(static_cast<std::uint64_t>(text >> 64));
        } else if constexpr (sizeof(Word) == 8) {
            text = __builtin_bswap64(text);
        } else {
            static_assert(sizeof(Word) == 4);
            text = __builtin_bswap32(text);
        }
    }
    std::memcpy(out, &text, sizeof text);
}

// The sixteen characters of `text` with `separator` put in at `at` (1..15), the last
// character pushed out.
UInt128 WithSeparatorAt(UInt128 text, int at, char separator) noexcept
{
    const int bits = 8 * at;
    const UInt128 before = text & ((static_cast<UInt128>(1) << bits) - 1);
    const UInt128 after = ((text >> bits) << 8) << bits;
    return before | after | (static_cast<UInt128>(static_cast<unsigned char>(separator)) << bits);
}

}  // namespace

char* FormatNumberTextTo(char* out, double value, char separator) noexcept
{
    // The value's bits alone: no floating-point instruction, so no state of the process
    // can change or trap what is written.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t absolute = bits & ~(std::uint64_t{1} << 63);
    if (absolute == 0) {
        *out++ = '0';
        return out;
    }
    *out = '-';
    out += static_cast<std::ptrdiff_t>(bits >> 63);

    // The written magnitude is 0.d1...dn x 10^e.
    std::uint64_t eighteen = 0;
    int e = 0;
    if (!EighteenDigitsExactly(absolute, eighteen, e)) [[unlikely]]
        EighteenDigitsFromTable(absolute, eighteen, e);

    // 15 digits, halves away from zero on the 16th of the 18 (never on the value itself,
    // which would round 1070246007805.2449951171875 down); all nines carry into "1".
    std::uint64_t fifteen = (eighteen + 500) / 1000;
    if (fifteen == kTenTo17 / 100) {
        fifteen /= 10;
        ++e;
    }
    // d1..d8 and d9..d15 with a zero after them: sixteen characters, and every place past
    // dn holds "0", so a fixed-size copy writes zeros where the text needs them. The
    // trailing zeros are the zero bytes at the top of the words.
    const std::uint64_t high = EightDigits(static_cast<std::uint32_t>(fifteen / 10000000));
    const std::uint64_t low = EightDigits(static_cast<std::uint32_t>(fifteen % 10000000) * 10);
    // The lowest byte of `high` is d1, never 0, so "| 1" changes no count and spares the
    // compiler a test for a zero word; in `low` it stands for the word of zeros.
    const int lowZeros = std::countl_zero(low | 1) / 8 + (low == 0 ? 1 : 0);
    const int n = 16 - lowZeros - (lowZeros == 8 ? std::countl_zero(high | 1) / 8 : 0);
    const UInt128 digits = ((static_cast<UInt128>(low) << 64) | high)
                           + ((static_cast<UInt128>(kZeroCharacters) << 64) | kZeroCharacters);

    // Every store below lies inside the kMaxNumberTextLength characters after the sign
    // place: the sign, sixteen characters and five of exponent at most.
    if (e >= 1 && e <= 15) {
        // d1..de, then the separator and the rest if there is a rest. Where n <= e the
        // separator lands past the end and the places up to e are zeros.
        StoreText(out, WithSeparatorAt(digits, e, separator));
        return out + (n > e ? n + 1 : e);
    }
    if (e >= -3 && e <= 0) {
        // "0", the separator, -e zeros, d1..dn.
        const std::uint64_t lead =
            kZeroCharacters
            ^ ((static_cast<std::uint64_t>(static_cast<unsigned char>(separator)) ^ '0') << 8);
        StoreText(out, lead);
        StoreText(out + 2 - e, digits);
        return out + 2 - e + n;
    }

    // d1, the separator and d2..dn if n > 1, "E", "-" below zero, the exponent's digits.
    StoreText(out, WithSeparatorAt(digits, 1, separator));
    out += n > 1 ? n + 1 : 1;
    const int exponent = e - 1;  // -324 .. 308
    const bool below = exponent < 0;
    const auto magnitude = static_cast<std::uint32_t>(below ? -exponent : exponent);
    const int places = 1 + (magnitude >= 10 ? 1 : 0) + (magnitude >= 100 ? 1 : 0);
    const std::uint64_t threeDigits =
        (magnitude / 100) | ((magnitude / 10 % 10) << 8) | ((magnitude % 10) << 16) | 0x303030;
    const std::uint64_t mark = below ? ('E' | ('-' << 8)) : 'E';
    const int markLength = below ? 2 : 1;
    const std::uint64_t tail = mark | ((threeDigits >> (8 * (3 - places))) << (8 * markLength));
    const auto first = static_cast<std::uint32_t>(tail);
    StoreText(out, first);
    out[4] = static_cast<char>(tail >> 32);
    return out + markLength + places;
}

std::string FormatNumberText(double value, char separator)
{
    char buffer[kMaxNumberTextLength];
    char* const end = FormatNumberTextTo(buffer, value, separator);
    return std::string(buffer, end);
}
