#include "conversion/number_text.h"

#include <array>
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

ReadStatus ReadNumberText(std::string_view text, char separator, long double& value) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();

    // Only the space is skipped; a tab is not blank here although IsBlankText says it is.
    while (p != end && *p == ' ')
        ++p;

    // One sign, and the number follows it at once.
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // Integer digits, possibly none.
    const char* const integerBegin = p;
    while (p != end && IsDigit(*p))
        ++p;
    const std::string_view integerDigits(integerBegin, static_cast<std::size_t>(p - integerBegin));

    // The separator and the fraction digits, possibly none; a lone separator is zero.
    bool sawSeparator = false;
    std::string_view fractionDigits;
    if (p != end && *p == separator) {
        sawSeparator = true;
        ++p;
        const char* const fractionBegin = p;
        while (p != end && IsDigit(*p))
            ++p;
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

    const DigitRuns digits{integerDigits, fractionDigits};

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
        static_cast<std::int64_t>(exponent) - static_cast<std::int64_t>(fractionDigits.size());
    // Zero only where even the largest M of this many digits rounds to zero; a long M
    // lifts a far negative k back into range (4900 digits and k = -5120 is near 1e-220).
    if (static_cast<std::int64_t>(significant) + k <= kZeroMagnitude) {
        value = negative ? -0.0L : 0.0L;
        return ReadStatus::Number;
    }

    // Trailing zeros move into k: same value, and more texts take the fast path.
    std::size_t last = digits.size();
    while (digits[last - 1] == '0') {
        --last;
        ++k;
    }
    const std::size_t count = last - first;

    // Fast path: M < 2^64 and 10^|k| are both exact in extended, so one multiply or divide
    // rounds the exact M x 10^k once, to nearest.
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

// A GCC and clang extension on x86-64; marked so that -Wpedantic accepts it.
__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

// 5^0 .. 5^27, each below 2^63.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 5;
    }
    return powers;
}();

// a x 10^p rounded to an integer, ties to even, when that is exact in 128 bits: a = m x 2^e
// and 0 <= p <= 27, so m x 5^p < 2^116 and only a shift by e + p is left.
bool ScaledRoundedExactly(std::uint64_t m, int e, int p, std::uint64_t& floor,
                          std::uint64_t& rounded)
{
    const UInt128 scaled = static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(p)];
    const int shift = e + p;
    if (shift >= 0) {
        if (shift >= 64)
            return false;
        const UInt128 whole = scaled << shift;
        if (whole >= kTenTo18 * 10)
            return false;
        floor = rounded = static_cast<std::uint64_t>(whole);
        return true;
    }
    const int right = -shift;
    if (right >= 127)
        return false;
    const UInt128 quotient = scaled >> right;
    if (quotient >= kTenTo18 * 10)
        return false;
    const UInt128 remainder = scaled - (quotient << right);
    const UInt128 half = static_cast<UInt128>(1) << (right - 1);
    floor = static_cast<std::uint64_t>(quotient);
    rounded = floor + ((remainder > half || (remainder == half && (floor & 1) != 0)) ? 1 : 0);
    return true;
}

// The 18 correctly rounded digits of a as N (10^17 <= N < 10^18) and E, a ~ N x 10^(E-18),
// computed exactly for 1e-10 <= a < 1e18, where most field values lie: the same digits as
// std::to_chars gives, without its general-purpose cost.
bool EighteenDigitsExactly(double a, std::uint64_t& n, int& e)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0)
        return false;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e2 = biased - 1075;
    // floor(log10(2^(e2+52))) <= floor(log10(a)), at most one less.
    const int d = ((e2 + 52) * 78913) >> 18;
    for (int p = 17 - d; p >= 17 - d - 1; --p) {
        if (p < 0 || p > 27)
            return false;
        std::uint64_t floor = 0;
        std::uint64_t rounded = 0;
        if (!ScaledRoundedExactly(m, e2, p, floor, rounded))
            return false;
        if (floor >= kTenTo18)
            continue;  // a has one digit more before the point
        if (floor < kTenTo17)
            return false;
        e = 18 - p;
        n = rounded;
        if (n == kTenTo18) {  // 999...9.5 rounds up to a new digit
            n = kTenTo17;
            ++e;
        }
        return true;
    }
    return false;
}

// The same digits from the standard library, for the magnitudes outside the exact range.
void EighteenDigitsFromLibrary(double a, std::uint64_t& n, int& e)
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

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// v < 10^8 as exactly eight digits, leading zeros included.
void WriteEightDigits(char* out, std::uint32_t v) noexcept
{
    const std::uint32_t high = v / 10000;
    const std::uint32_t low = v % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

}  // namespace

char* FormatNumberTextTo(char* out, double value, char separator) noexcept
{
    if (value == 0.0) {
        *out++ = '0';
        return out;
    }
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }

    // The written magnitude is 0.d1...dn x 10^e.
    std::uint64_t eighteen = 0;
    int e = 0;
    if (!EighteenDigitsExactly(value, eighteen, e))
        EighteenDigitsFromLibrary(value, eighteen, e);

    // 15 digits, halves away from zero on the 16th of the 18 (never on the value itself,
    // which would round 1070246007805.2449951171875 down); all nines carry into "1".
    std::uint64_t fifteen = (eighteen + 500) / 1000;
    if (fifteen == kTenTo17 / 100) {
        fifteen /= 10;
        ++e;
    }
    // Sixteen places, the first always "0"; two independent halves keep the divisions short.
    char places[16];
    WriteEightDigits(places, static_cast<std::uint32_t>(fifteen / 100000000));
    WriteEightDigits(places + 8, static_cast<std::uint32_t>(fifteen % 100000000));
    const char* const digits = places + 1;
    int n = 15;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    if (e >= -3 && e <= 15) {
        if (e >= 1) {
            if (n <= e) {
                std::memcpy(out, digits, static_cast<std::size_t>(n));
                out += n;
                std::memset(out, '0', static_cast<std::size_t>(e - n));
                out += e - n;
            } else {
                std::memcpy(out, digits, static_cast<std::size_t>(e));
                out += e;
                *out++ = separator;
                std::memcpy(out, digits + e, static_cast<std::size_t>(n - e));
                out += n - e;
            }
        } else {
            *out++ = '0';
            *out++ = separator;
            std::memset(out, '0', static_cast<std::size_t>(-e));
            out += -e;
            std::memcpy(out, digits, static_cast<std::size_t>(n));
            out += n;
        }
        return out;
    }

    *out++ = digits[0];
    if (n > 1) {
        *out++ = separator;
        std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'E';
    return std::to_chars(out, out + 4, e - 1).ptr;
}

std::string FormatNumberText(double value, char separator)
{
    char buffer[kMaxNumberTextLength];
    char* const end = FormatNumberTextTo(buffer, value, separator);
    return std::string(buffer, end);
}
