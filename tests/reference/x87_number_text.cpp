
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <utility>

#include "base/exception.h"

#include "tests/reference/x87_core.h"

namespace x87 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "reading and the conversion rows need the x87 80-bit extended format");

namespace {

// Digits of the largest finite extended value: 1.18973...e4932 has 4933 of them.
constexpr std::size_t kMaxExtendedDigits = 4933;

// The exponent stops right after the digit with which it reaches this.
constexpr int kExponentStop = 500;

// With count significant digits, M < 10^count, so where count + k is at most this,
// M x 10^k < 10^-4951 lies below half the smallest subnormal extended value (2^-16446,
// about 1.82e-4951) and rounds to zero. Everything above is weighed digit by digit.
constexpr std::int64_t kZeroMagnitude = -4951;

// 10^0 .. 10^27 are exact in extended (5^27 < 2^64), so one operation with them is
// correctly rounded.
constexpr int kMaxExactPower = 27;
constexpr long double kExactPowersOfTen[kMaxExactPower + 1] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// A GCC and clang extension on x86-64; marked so that -Wpedantic accepts it.
__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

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

// 5^(28q) for q = -11 .. 12, which with 5^0 .. 5^27 make every 5^p from 5^-308 to 5^363:
// those a double's 18 digits need (-291 <= p <= 341) and those of short texts with far
// exponents. (high x 2^64 + low) x 2^exponent, the 128-bit significand rounded down, so it
// is below the true power by less than one unit in its last place.
struct PowerOfFive {
    std::uint64_t high;
    std::uint64_t low;
    int exponent;
};
constexpr int kLowestPowerBy28 = -11;
constexpr PowerOfFive kPowersOfFiveBy28[] = {
    {0xe61acf033d1a45df, 0x6fb92487298e33bd, -843},  // 5^-308
    {0xe858ad248f5c22c9, 0xd1b3400f8f9cff68, -778},  // 5^-280
    {0xea9c227723ee8bcb, 0x465e15a979c1cadc, -713},  // 5^-252
    {0xece53cec4a314ebd, 0xa4f8bf5635246428, -648},  // 5^-224
    {0xef340a98172aace4, 0x86fb897116c87c34, -583},  // 5^-196
    {0xf18899b1bc3f8ca1, 0xdc44e6c3cb279ac1, -518},  // 5^-168
    {0xf3e2f893dec3f126, 0x5a89dba3c3efccfa, -453},  // 5^-140
    {0xf64335bcf065d37d, 0x4d4617b5ff4a16d5, -388},  // 5^-112
    {0xf8a95fcf88747d94, 0x75a44c6397ce912a, -323},  // 5^-84
    {0xfb158592be068d2e, 0xeed6e2f0f0d56712, -258},  // 5^-56
    {0xfd87b5f28300ca0d, 0x8bca9d6e188853fc, -193},  // 5^-28
    {0x8000000000000000, 0x0000000000000000, -127},  // 5^0
    {0x813f3978f8940984, 0x4000000000000000, -62},   // 5^28
    {0x82818f1281ed449f, 0xbff8f10e7a8921a4, 3},     // 5^56
    {0x83c7088e1aab65db, 0x792667c6da79e0fa, 68},    // 5^84
    {0x850fadc09923329e, 0x03e2cf6bc604ddb0, 133},   // 5^112
    {0x865b86925b9bc5c2, 0x0b8a2392ba45a9b2, 198},   // 5^140
    {0x87aa9aff79042286, 0x90fb44d2f05d0842, 263},   // 5^168
    {0x88fcf317f22241e2, 0x441fece3bdf81f03, 328},   // 5^196
    {0x8a5296ffe33cc92f, 0x82bd6b70d99aaa6f, 393},   // 5^224
    {0x8bab8eefb6409c1a, 0x1ad089b6c2f7548e, 458},   // 5^252
    {0x8d07e33455637eb2, 0xdb0b487b6423e1e8, 523},   // 5^280
    {0x8e679c2f5e44ff8f, 0x570f09eaa7ea7648, 588},   // 5^308
    {0x8fcac257558ee4e6, 0x213a4f0aa5e8a7b1, 653},   // 5^336
};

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

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The "C" locale for strtold_l, made once: the user's locale must never decide how the
// canonical text is read.
locale_t CLocale() noexcept
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The exact decimal digits of the largest finite extended value, for the one case where
// M has as many digits as it and only a full comparison tells whether M exceeds it.
const char* MaxExtendedDigits() noexcept
{
    struct Digits {
        char text[kMaxExtendedDigits + 16];
    };
    static const Digits digits = [] {
        Digits d{};
        std::snprintf(d.text, sizeof d.text, "%.0Lf", std::numeric_limits<long double>::max());
        return d;
    }();
    return digits.text;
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

// M x 10^k for the digits [first, last) of M, correctly rounded by the C library on a
// canonical text built here ("<digits>e<k>"), so that it never sees hex, "inf", "nan" or a
// locale separator. False where the magnitude lies beyond the extended range. Kept out of
// line: the common texts never come here.
[[gnu::noinline]] bool ReadCanonical(const DigitRuns& digits, std::size_t first, std::size_t last,
                                     std::int64_t k, long double& magnitude) noexcept
{
    char canonical[kMaxExtendedDigits + 32];
    char* out = canonical;
    for (std::size_t i = first; i < last; ++i)
        *out++ = digits[i];
    *out++ = 'e';
    const auto written = std::to_chars(out, canonical + sizeof canonical - 1, k);
    *written.ptr = '\0';

    const int savedErrno = errno;
    errno = 0;
    magnitude = strtold_l(canonical, nullptr, CLocale());
    // ERANGE also comes with a subnormal or zero result, which is a good value; only the
    // overflow to HUGE_VALL means the text lies beyond the extended range.
    const bool beyond = errno == ERANGE && std::isinf(magnitude);
    errno = savedErrno;
    return !beyond;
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

// By k = -27 .. 27, M x 10^k is M x up / down with both exact: up is 10^k and down 1 for
// k >= 0, up 1 and down 10^-k below. Up carries the sign, which is exact too.
constexpr std::size_t kScaleCount = 2 * kMaxExactPower + 1;
constexpr auto kSignedScalesUp = [] {
    std::array<std::array<long double, kScaleCount>, 2> up{};
    for (int k = -kMaxExactPower; k <= kMaxExactPower; ++k) {
        const long double scale = k >= 0 ? kExactPowersOfTen[k] : 1.0L;
        up[0][static_cast<std::size_t>(k + kMaxExactPower)] = scale;
        up[1][static_cast<std::size_t>(k + kMaxExactPower)] = -scale;
    }
    return up;
}();
constexpr auto kScalesDown = [] {
    std::array<long double, kScaleCount> down{};
    for (int k = -kMaxExactPower; k <= kMaxExactPower; ++k)
        down[static_cast<std::size_t>(k + kMaxExactPower)] = k < 0 ? kExactPowersOfTen[-k] : 1.0L;
    return down;
}();

// M x 10^k rounded to extended, for M < 2^64 and -308 <= k <= 363: M x 5^r is exact and
// 5^(28q) comes from the table, so the high half of their product falls short of the true
// value by less than two units in its last place, and the bits below the 64 of the
// significand decide the rounding except within two units below one half. There it
// returns false and the C library decides. (Below 10^-27 no value is a midpoint: M would
// need 5^-k as a factor.)
bool ScaledByTable(std::uint64_t m, int k, bool negative, long double& value) noexcept
{
    const int q = (k - 28 * kLowestPowerBy28) / 28 + kLowestPowerBy28;  // floor(k / 28)
    const int r = k - 28 * q;
    const PowerOfFive& power = kPowersOfFiveBy28[q - kLowestPowerBy28];
    const UInt128 exact = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(r)];
    const auto exactHigh = static_cast<std::uint64_t>(exact >> 64);
    const int normalise = exactHigh != 0 ? std::countl_zero(exactHigh)
                                         : 64 + std::countl_zero(static_cast<std::uint64_t>(exact));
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
    // The x87 extended layout: the significand with its explicit leading bit, then the
    // sign and the exponent biased by 16383 (of the leading bit, 63 above the last).
    const auto signAndExponent =
        static_cast<std::uint16_t>((exponent + 63 + 16383) | (negative ? 0x8000 : 0));
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, sizeof significand);
    std::memcpy(bytes + sizeof significand, &signAndExponent, sizeof signAndExponent);
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

// Digits from p on, checked and accumulated into m in the same pass; returns the first
// character that is not a digit. m wraps beyond 19 digits, which the caller counts.
const char* AccumulateDigits(const char* p, const char* const end, std::uint64_t& m) noexcept
{
    while (p != end) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (d > 9)
            break;
        m = m * 10 + d;
        ++p;
    }
    return p;
}

// The texts the fast path does not take: more than 19 digits, or 10^|k| not exact in
// extended. Leading and trailing zeros are looked at here, M is compared with the
// extended range, and the C library rounds what is left.
[[gnu::noinline]] ReadStatus ReadLong(const DigitRuns& digits, int exponent, bool negative,
                                      long double& value) noexcept
{
    // M without its leading zeros.
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    if (first == digits.size()) {
        value = negative ? -0.0L : 0.0L;
        return ReadStatus::Number;
    }
    const std::size_t significant = digits.size() - first;

    // M alone beyond the extended range is not a number, whatever k would make of it.
    if (significant > kMaxExtendedDigits)
        return ReadStatus::NotANumber;
    if (significant == kMaxExtendedDigits) {
        const char* const max = MaxExtendedDigits();
        for (std::size_t i = 0; i < significant; ++i) {
            const char c = digits[first + i];
            if (c != max[i]) {
                if (c > max[i])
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
        value = negative ? -0.0L : 0.0L;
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
            const auto mantissa = static_cast<long double>(m);
            const long double magnitude =
                k >= 0 ? mantissa * kExactPowersOfTen[k] : mantissa / kExactPowersOfTen[-k];
            value = negative ? -magnitude : magnitude;
            return ReadStatus::Number;
        }
    }

    long double magnitude = 0;
    if (!ReadCanonical(digits, first, last, k, magnitude))
        return ReadStatus::NotANumber;
    value = negative ? -magnitude : magnitude;
    return ReadStatus::Number;
}

}  // namespace

ReadStatus ReadNumberText(std::string_view text, char separator, long double& value) noexcept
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
    const char* const integerBegin = p;
    p = AccumulateDigits(p, end, m);
    const std::string_view integerDigits(integerBegin, static_cast<std::size_t>(p - integerBegin));
    bool sawSeparator = false;
    std::string_view fractionDigits;
    if (p != end && *p == separator) {
        sawSeparator = true;
        ++p;
        const char* const fractionBegin = p;
        p = AccumulateDigits(p, end, m);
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
    if (count <= 19) {
        if (m == 0) {
            value = negative ? -0.0L : 0.0L;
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
            // One of the two operations is by 1, which is exact, so the value is still
            // rounded once; taking both saves guessing which one a text needs.
            const auto index = static_cast<std::size_t>(k + kMaxExactPower);
            value = static_cast<long double>(m) * kSignedScalesUp[negative ? 1 : 0][index]
                    / kScalesDown[index];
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

long double ParseNumberText(std::string_view text, char separator)
{
    long double value = 0;
    if (ReadNumberText(text, separator, value) == ReadStatus::NotANumber)
        ThrowNotANumber(text);
    return value;
}

namespace {

// The smallest double not below 10^d, for d = -10 .. 18: for a double a, a >= 10^d exactly
// when a >= this. From 10^0 on the powers are doubles themselves.
constexpr int kLowestDecade = -10;
constexpr double kDecadeStarts[] = {0x1.b7cdfd9d7bdbbp-34,
                                    0x1.12e0be826d695p-30,
                                    0x1.5798ee2308c3ap-27,
                                    0x1.ad7f29abcaf49p-24,
                                    0x1.0c6f7a0b5ed8ep-20,
                                    0x1.4f8b588e368f1p-17,
                                    0x1.a36e2eb1c432dp-14,
                                    0x1.0624dd2f1a9fcp-10,
                                    0x1.47ae147ae147bp-7,
                                    0x1.999999999999ap-4,
                                    1e0,
                                    1e1,
                                    1e2,
                                    1e3,
                                    1e4,
                                    1e5,
                                    1e6,
                                    1e7,
                                    1e8,
                                    1e9,
                                    1e10,
                                    1e11,
                                    1e12,
                                    1e13,
                                    1e14,
                                    1e15,
                                    1e16,
                                    1e17,
                                    1e18};

// The 18 correctly rounded digits of a as N (10^17 <= N < 10^18) and E, a ~ N x 10^(E-18),
// computed exactly for 1e-10 <= a < 1e18, where most field values lie: a = m x 2^e2 and
// N = a x 10^p = m x 5^p x 2^(e2+p) with 0 <= p <= 27, so m x 5^p < 2^116 is exact in 128
// bits and only a shift by e2 + p, rounded to nearest with ties to even, is left.
bool EighteenDigitsExactly(double a, std::uint64_t& n, int& e) noexcept
{
    if (!(a >= kDecadeStarts[0] && a < 1e18))
        return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>(bits >> 52) - 1075;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // floor(log10(a)) is floor(log10(2^(e2+52))) or one more; the decade table says which.
    const int low = ((e2 + 52) * 78913) >> 18;
    const int d = low + (a >= kDecadeStarts[low + 1 - kLowestDecade] ? 1 : 0);
    const int p = 17 - d;
    e = d + 1;
    const UInt128 scaled = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(p)];
    const int shift = e2 + p;
    if (shift >= 0) {
        n = static_cast<std::uint64_t>(scaled) << shift;
        return true;
    }
    // To nearest, ties to even, without a branch: adding just under one half rounds up
    // exactly what lies above it, and the last bit of the quotient adds the missing unit
    // to a tie only where that quotient is odd.
    const int right = -shift;
    const UInt128 halfLess = (static_cast<UInt128>(1) << (right - 1)) - 1;
    n = static_cast<std::uint64_t>((scaled + halfLess + ((scaled >> right) & 1)) >> right);
    if (n == kTenTo18) {  // 999...9.5 rounds up to a new digit
        n = kTenTo17;
        ++e;
    }
    return true;
}

// The same digits from the standard library: the way out of EighteenDigitsFromTable where
// its product cannot tell which way to round.
[[gnu::noinline]] void EighteenDigitsFromLibrary(double a, std::uint64_t& n, int& e) noexcept
{
    // "d.ddddddddddddddddde+XXX"
    char scientific[32];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, a,
                                      std::chars_format::scientific, 17);
    n = static_cast<std::uint64_t>(scientific[0] - '0');
    for (int i = 2; i < 19; ++i)
        n = n * 10 + static_cast<std::uint64_t>(scientific[i] - '0');
    int exponent10 = 0;
    std::from_chars(scientific + 20 + (scientific[20] == '+' ? 1 : 0), result.ptr, exponent10);
    e = exponent10 + 1;
}

// The 18 digits of any finite a > 0, for the magnitudes outside the exact range: N is
// a x 10^p = m x 5^r x 5^(28q) x 2^(e2+p), with m x 5^r exact and 5^(28q) from the table,
// and the product falls short of the true value by less than 2^-63 of N's last unit
// (2^-66 from the table's rounding, 2^-66 from the low half of the product, 2^-64 from
// keeping 64 bits of fraction). So the fraction's first 64 bits decide the rounding except
// within two units below one half, where the library decides. No such double is known:
// there a x 10^p would have to lie within 2^-63 of a midpoint, and for these magnitudes
// it is never exactly one (p < 0: a would need fewer factors of two than it has;
// p >= 28: a x 10^p would exceed 10^18).
void EighteenDigitsFromTable(double a, std::uint64_t& n, int& e) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e2 = -1074;
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e2 = biased - 1075;
    }
    // floor(log10(a)), or one less: then N has 19 digits and the next decade is taken.
    int d = ((e2 + 63 - std::countl_zero(m)) * 78913) >> 18;
    for (;;) {
        const int p = 17 - d;
        const int q = (p - 28 * kLowestPowerBy28) / 28 + kLowestPowerBy28;  // floor(p / 28)
        const int r = p - 28 * q;
        const PowerOfFive& power = kPowersOfFiveBy28[q - kLowestPowerBy28];
        const UInt128 exact = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(r)];
        const auto exactHigh = static_cast<std::uint64_t>(exact >> 64);
        const int normalise = exactHigh != 0
                                  ? std::countl_zero(exactHigh)
                                  : 64 + std::countl_zero(static_cast<std::uint64_t>(exact));
        const UInt128 product = MultiplyHigh(exact << normalise, power.high, power.low);
        // N's bits begin `shift` bits up the product's high half: 66..71 for 18 digits.
        const int shift = normalise - power.exponent - p - e2 - 128;
        const auto whole = static_cast<std::uint64_t>(product >> shift);
        if (whole >= kTenTo18) {
            ++d;
            continue;
        }
        const auto fraction = static_cast<std::uint64_t>(product >> (shift - 64));
        constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
        if (fraction >= kHalf - 2 && fraction <= kHalf) [[unlikely]] {
            EighteenDigitsFromLibrary(a, n, e);
            return;
        }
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

void Store(char* out, UInt128 text) noexcept
{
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
    if (value == 0.0) {
        *out++ = '0';
        return out;
    }
    *out = '-';
    out += std::signbit(value) ? 1 : 0;
    const double a = std::fabs(value);

    // The written magnitude is 0.d1...dn x 10^e.
    std::uint64_t eighteen = 0;
    int e = 0;
    if (!EighteenDigitsExactly(a, eighteen, e)) [[unlikely]]
        EighteenDigitsFromTable(a, eighteen, e);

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
        Store(out, WithSeparatorAt(digits, e, separator));
        return out + (n > e ? n + 1 : e);
    }
    if (e >= -3 && e <= 0) {
        // "0", the separator, -e zeros, d1..dn.
        const std::uint64_t lead =
            kZeroCharacters
            ^ ((static_cast<std::uint64_t>(static_cast<unsigned char>(separator)) ^ '0') << 8);
        std::memcpy(out, &lead, sizeof lead);
        Store(out + 2 - e, digits);
        return out + 2 - e + n;
    }

    // d1, the separator and d2..dn if n > 1, "E", "-" below zero, the exponent's digits.
    Store(out, WithSeparatorAt(digits, 1, separator));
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
    std::memcpy(out, &first, sizeof first);
    out[4] = static_cast<char>(tail >> 32);
    return out + markLength + places;
}

std::string FormatNumberText(double value, char separator)
{
    char buffer[kMaxNumberTextLength];
    char* const end = FormatNumberTextTo(buffer, value, separator);
    return std::string(buffer, end);
}

}  // namespace x87
