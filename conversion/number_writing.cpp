// Writing a double: its 18 significant digits computed exactly (by a shift for the
// magnitudes fields mostly hold, by the table of powers of five elsewhere), those rounded
// to 15, and the text laid out in fixed or scientific notation.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "conversion/number_text.h"
#include "conversion/power_tables.h"

namespace {

constexpr std::uint64_t kTenTo17 = 100000000000000000ULL;
constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;

// One half, as the top bit of a word of bits below a unit.
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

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
bool EighteenDigitsByShift(std::uint64_t bits, std::uint64_t& n, int& e) noexcept
{
    // Saves only time at these bounds: the table path gives the same digits, more slowly.
    if (bits < kDecadeStarts[0] || bits >= kDecadeStarts[18 - kLowestDecade])
        return false;
    const auto [m, e2] = Decompose(bits);
    // floor(log10(a)) is floor(log10(2^(e2+52))) or one more; the decade table says which.
    const int low = FloorLog10OfPowerOfTwo(e2 + 52);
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

// The 18 digits of any finite a > 0, for the magnitudes outside the shift's range: N is
// a x 10^p = m x 5^p x 2^(e2+p), and the product of m and 5^p falls short of the true
// value by less than 2^-63 of N's last unit (2^-66 from the table's rounding, 2^-66 from
// the low half of the product, 2^-64 from keeping 64 bits of fraction). So the fraction's
// first 64 bits round N correctly except within two units below one half. N may come out
// as 10^18, rounded up from eighteen nines; the 15-digit rounding carries it into the next
// decade as it carries fifteen nines. Four doubles
// come there, all near 1e216 and 1e233, and their digits 16 to 18 (197, 239, 718 and 024)
// lie far from a 15-digit tie, so N rounded down writes the same text as N rounded
// correctly (tests/conversion/find_undecided_doubles.py searches every double exactly,
// and a test checks that each is one of those).
void EighteenDigitsByTablePower(std::uint64_t bits, std::uint64_t& n, int& e) noexcept
{
    const auto [m, e2] = Decompose(bits);
    // floor(log10(a)), or one less: then N has 19 digits and the next decade is taken.
    // Saves only time: a lower guess takes the next decade as well, a pass later.
    int d = FloorLog10OfPowerOfTwo(e2 + 63 - std::countl_zero(m));
    for (;;) {
        const int p = 17 - d;
        const PowerOfFiveProduct product = MultiplyByPowerOfFive(m, p);
        // N's bits begin `shift` bits up the product: 66..71 for 18 digits.
        const int shift = -(product.exponent + e2 + p);
        const auto whole = static_cast<std::uint64_t>(product.bits >> shift);
        if (whole >= kTenTo18) {
            ++d;
            continue;
        }
        const auto fraction = static_cast<std::uint64_t>(product.bits >> (shift - 64));
        n = whole + (fraction > kHalf ? 1 : 0);
        e = d + 1;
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
    if (!EighteenDigitsByShift(absolute, eighteen, e)) [[unlikely]]
        EighteenDigitsByTablePower(absolute, eighteen, e);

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
