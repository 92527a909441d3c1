// The integer core against references that share none of its code: every text read
// against MPFR's rounding of the digits and the power of ten it was made from, every
// conversion against the x87 unit's own extended arithmetic and rounding to double (fed
// the core's read doubles), every text written against MPFR's 18 digits laid out by the
// reference. Random inputs, most of them at the edges where they could part: 19 and 20
// significant digits, |k| of 27 and 28, both ends of every table, texts a few units from
// a midpoint between extended neighbours, subnormals of both formats, the double
// overflow bound, long digit strings, both separators; and doubles of every magnitude
// through all 24 rows and the writer.
//
//     orvane_differential [texts] [doubles] [seed]
//
// Prints the counts of each kind and every difference found (the first 20 in full);
// exits 1 where there was one.

#include <mpfr.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"
#include "tests/conversion/mpfr_reference.h"
#include "tests/reference/x87_core.h"

namespace {

std::mt19937_64 random64;
std::uint64_t differences = 0;
std::map<std::string, std::uint64_t> counts;

std::uint64_t Below(std::uint64_t n)
{
    return random64() % n;
}

void Difference(const std::string& what)
{
    if (++differences <= 20)
        std::printf("DIFFERENCE %s\n", what.c_str());
}

std::string Digits(std::size_t n)
{
    std::string s(n, '0');
    for (char& c : s)
        c = static_cast<char>('0' + Below(10));
    return s;
}

// What a text was made from: digits x 10^k, written with the exponent x; unknown for
// the malformed ones, which only the command compares.
struct Spelt {
    bool known = false;
    std::string digits;
    long k = 0;
    long x = 0;
};

// digits x 10^k as a field text: a sign, the separator somewhere among the digits (or
// none), an exponent letter where needed, spaces around now and then.
std::string FieldText(const std::string& digits, long k, char separator, long& x)
{
    const std::size_t split = Below(digits.size() + 1);
    x = k + static_cast<long>(digits.size() - split);
    std::string text = Below(8) == 0 ? " " : "";
    text += Below(2) ? "-" : (Below(8) == 0 ? "+" : "");
    text += digits.substr(0, split);
    if (split < digits.size() || Below(4) == 0) {
        text += separator;
        text += digits.substr(split);
    }
    if (x != 0 || Below(4) == 0)
        text += (Below(2) ? "e" : "E") + std::to_string(x);
    if (Below(8) == 0)
        text += "  ";
    return text;
}

// The digits of the exact value m x 2^q rounded to `count` significant digits, with the
// power of ten that goes with them.
std::string DecimalDigits(mpfr_t x, std::size_t count, long& k)
{
    std::string digits(count + 2, '\0');
    mpfr_exp_t e = 0;
    mpfr_get_str(digits.data(), &e, 10, count, x, MPFR_RNDN);
    digits.resize(count);
    k = static_cast<long>(e) - static_cast<long>(count);
    return digits;
}

// A few units of the last digit up or down, the digit count kept.
void Nudge(std::string& digits)
{
    const int units = static_cast<int>(Below(7)) - 3;
    for (int u = 0; u < (units < 0 ? -units : units); ++u) {
        std::size_t i = digits.size();
        if (units > 0) {
            while (i > 1 && digits[i - 1] == '9')
                digits[--i] = '0';
            if (digits[i - 1] != '9')
                ++digits[i - 1];
        } else {
            while (i > 1 && digits[i - 1] == '0')
                digits[--i] = '9';
            if (digits[i - 1] != '0')
                --digits[i - 1];
        }
    }
}

std::string EdgeText(std::string& kind, Spelt& spelt)
{
    const char separator = Below(4) == 0 ? ',' : '.';
    std::string digits;
    long k = 0;
    mpfr_t x;
    switch (Below(12)) {
    case 0:  // short, ordinary
        kind = "short";
        digits = Digits(1 + Below(12));
        k = static_cast<long>(Below(61)) - 30;
        break;
    case 1:  // 19 and 20 significant digits, |k| of 26 to 29
    case 2:
        kind = "19-20 digits, |k| 26-29";
        digits = std::to_string(1 + Below(9)) + Digits(18 + Below(2));
        k = static_cast<long>(26 + Below(4)) * (Below(2) ? 1 : -1);
        break;
    case 3: {  // both ends of the tables: 10^-308 .. 10^363, the exact powers, the folding
        kind = "table ends";
        static const long ends[] = {-308, 363, -27, 27, 28, 46, 47, -28, -29, -336, 364, 0, 1, -1};
        digits = Digits(1 + Below(19)) + std::string(Below(3), '0');
        k = ends[Below(std::size(ends))] + static_cast<long>(Below(5)) - 2
            - static_cast<long>(digits.size() - 1) * static_cast<long>(Below(2));
        break;
    }
    case 4:
    case 5: {  // a few units from a midpoint between extended neighbours
        kind = "near a 64-bit midpoint";
        mpfr_init2(x, 66);
        mpfr_set_ui(x, static_cast<unsigned long>(random64() | (std::uint64_t{1} << 63)),
                    MPFR_RNDN);
        mpfr_mul_2ui(x, x, 1, MPFR_RNDN);
        mpfr_add_ui(x, x, 1, MPFR_RNDN);
        const long q = Below(4) == 0 ? static_cast<long>(Below(2200)) - 1100
                                     : static_cast<long>(Below(300)) - 150;
        mpfr_mul_2si(x, x, q - 64, MPFR_RNDN);
        digits = DecimalDigits(x, 19 + Below(22), k);
        mpfr_clear(x);
        Nudge(digits);
        break;
    }
    case 6: {  // subnormals of both formats and their edges
        kind = "subnormals";
        digits = Digits(1 + Below(25));
        const long magnitude =
            Below(2) ? -4931 - static_cast<long>(Below(22)) : -307 - static_cast<long>(Below(20));
        k = magnitude - static_cast<long>(digits.size());
        break;
    }
    case 7: {  // the double overflow bound and the largest extended value
        kind = "overflow bounds";
        mpfr_init2(x, 80);
        // 2^1024 - 2^970, where doubles end, or (2^64 - 1) x 2^16320, where extended ones do.
        if (Below(2)) {
            mpfr_set_ui(x, (1UL << 54) - 1, MPFR_RNDN);
            mpfr_mul_2ui(x, x, 970, MPFR_RNDN);
        } else {
            mpfr_set_ui(x, 0xffffffffffffffffUL, MPFR_RNDN);
            mpfr_mul_2ui(x, x, 16320, MPFR_RNDN);
        }
        digits = DecimalDigits(x, 15 + Below(15), k);
        mpfr_clear(x);
        Nudge(digits);
        break;
    }
    case 8:  // long digit strings
        kind = "long digits";
        digits = std::string(Below(4), '0') + Digits(20 + Below(Below(50) == 0 ? 4950 : 200));
        k = static_cast<long>(Below(700)) - 350 - static_cast<long>(digits.size()) / 2;
        break;
    case 9:  // short digits across the whole exponent range
        kind = "short, any exponent";
        digits = Digits(1 + Below(19));
        k = static_cast<long>(Below(9999)) - 4999 - static_cast<long>(digits.size()) / 2;
        break;
    case 10:  // digits that fold: small M with far powers, trailing zeros
        kind = "folding";
        digits = Digits(1 + Below(6)) + std::string(Below(25), '0');
        k = static_cast<long>(Below(100)) - 50;
        break;
    default:  // junk and blanks among numbers
        kind = "malformed";
        digits = Digits(1 + Below(8));
        k = static_cast<long>(Below(20));
        {
            long written = 0;
            std::string text = FieldText(digits, k, separator, written);
            spelt = Spelt{};
            static const char junk[] = {' ', '\t', '.', ',', 'e', '-', '+', 'x', '0', '\0'};
            text.insert(Below(text.size() + 1), 1, junk[Below(std::size(junk))]);
            return text;
        }
    }
    const long x2 = k + static_cast<long>(digits.size());
    if (x2 > 5000 || x2 < -5000)
        k = 0;
    spelt.known = true;
    spelt.digits = digits;
    spelt.k = k;
    return FieldText(digits, k, separator, spelt.x);
}

// The value a text made from `spelt` must read as, from the rules of number_text.h and
// MPFR's rounding: an exponent of 5000 or more digits' worth is not a number, nor is M
// alone beyond the largest extended value, nor a value that rounds beyond it. nullopt for
// not a number.
std::optional<Extended> ReferenceValue(const Spelt& spelt, bool negative)
{
    if (spelt.x >= 5000 || spelt.x <= -5000)
        return std::nullopt;
    const std::size_t first = spelt.digits.find_first_not_of('0');
    std::optional<Extended> value = Extended{0, Extended::kSubnormalExponent, false};
    if (first != std::string::npos) {
        const std::string m = spelt.digits.substr(first);
        if (reference::ExceedsLargestExtended(m))
            return std::nullopt;
        value = reference::ReadExtended(m + "e" + std::to_string(spelt.k));
        if (!value)
            return std::nullopt;
    }
    value->negative = negative;
    return value;
}

std::string Show(const Extended& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s0x%016" PRIx64 " x 2^%d", v.negative ? "-" : "",
                  v.significand, v.exponent);
    return text;
}

void CompareText(const std::string& text, char separator, const Spelt& spelt)
{
    Extended ours;
    const bool ourNumber = ReadNumberText(text, separator, ours) == ReadStatus::Number;
    if (spelt.known) {
        const std::size_t sign = text.find_first_not_of(' ');
        const std::optional<Extended> expected = ReferenceValue(spelt, text[sign] == '-');
        if (ourNumber != expected.has_value() || (ourNumber && !(ours == *expected)))
            Difference("reading '" + text + "' sep " + separator + ": "
                       + (ourNumber ? Show(ours) : "not a number") + ", MPFR "
                       + (expected ? Show(*expected) : "not a number"));
    }

    // The command: the core's read value rounded to double (MPFR's rounding of it
    // alongside), the x87 row and its rounding to double, the reference's text.
    const auto code = static_cast<ConversionCode>(Below(26));
    ConvertStatus status = ConvertStatus::BadInput;
    std::string expectedText;
    bool blank = true;
    for (const char c : text)
        blank = blank && static_cast<unsigned char>(c) <= 32;
    if (!ourNumber && blank)
        ours = Extended{};
    if (ourNumber || blank) {
        double read = 0;
        const bool fits = TryRoundToDouble(ours, read);
        const std::optional<double> mpfrRead = reference::ExtendedToDouble(ours);
        if (fits != mpfrRead.has_value()
            || (fits && std::memcmp(&read, &*mpfrRead, sizeof read) != 0))
            Difference("rounding the value of '" + text + "' to double");
        double result = 0;
        status = ConvertStatus::Overflow;
        if (fits && x87::TryApplyConversion(code, read, result)) {
            status = ConvertStatus::Converted;
            expectedText = reference::WrittenText(result, separator);
        }
    }
    char a[kMaxNumberTextLength + 16];
    const ConvertResult r = TryConvertTextTo(a, text, code, separator);
    if (r.status != status
        || std::string_view(a, static_cast<std::size_t>(r.ptr - a)) != expectedText)
        Difference("command '" + text + "' code " + std::to_string(code));
}

double EdgeDouble(std::string& kind)
{
    std::uint64_t bits = random64();
    switch (Below(8)) {
    case 0:
        kind = "subnormal doubles";
        bits &= 0x800fffffffffffffULL;
        break;
    case 1:
        kind = "doubles near the top";
        bits = (bits & 0x800fffffffffffffULL) | ((0x7f0ULL + Below(15)) << 52);
        break;
    case 2: {
        kind = "doubles near 32";
        double v = Below(2) ? 32.0 : -32.0;
        std::memcpy(&bits, &v, sizeof bits);
        bits += Below(2000) - 1000;
        break;
    }
    case 3: {
        kind = "doubles next to powers of ten";
        const double v = std::strtod(
            ("1e" + std::to_string(static_cast<int>(Below(632)) - 323)).c_str(), nullptr);
        std::memcpy(&bits, &v, sizeof bits);
        bits = (bits < 3 ? 3 : bits) + Below(7) - 3;  // 1e-324 is zero: no wrap below it
        bits |= Below(2) << 63;
        break;
    }
    case 4: {
        kind = "integers";
        const auto v = static_cast<double>(static_cast<std::int64_t>(Below(2000000)) - 1000000);
        std::memcpy(&bits, &v, sizeof bits);
        break;
    }
    case 5:
        kind = "field magnitudes";
        bits = (bits & 0x800fffffffffffffULL) | ((0x3c0ULL + Below(0x90)) << 52);
        break;
    default:
        kind = "any double";
        if ((bits & 0x7ff0000000000000ULL) == 0x7ff0000000000000ULL)
            bits ^= 0x0010000000000000ULL;
        break;
    }
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void CompareDouble(double v)
{
    for (ConversionCode code = 0; code < kConversionCount; ++code) {
        double ours = 0;
        double theirs = 0;
        const bool ourFit = TryApplyConversion(code, v, ours);
        const bool theirFit = x87::TryApplyConversion(code, v, theirs);
        if (ourFit != theirFit || (ourFit && std::memcmp(&ours, &theirs, sizeof ours) != 0)) {
            char text[96];
            std::uint64_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            std::snprintf(text, sizeof text, "%a (%016" PRIx64 "): %a %d, x87 %a %d", v, bits, ours,
                          ourFit, theirs, theirFit);
            Difference(std::string("row ") + std::to_string(code) + " of " + text);
        }
    }
    const char separator = Below(4) == 0 ? ',' : '.';
    char a[kMaxNumberTextLength + 16];
    if (std::string_view(a, static_cast<std::size_t>(FormatNumberTextTo(a, v, separator) - a))
        != reference::WrittenText(v, separator)) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", v);
        Difference(std::string("writing ") + text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::uint64_t texts = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const std::uint64_t doubles = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
    random64.seed(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261217);
    std::string kind;
    for (std::uint64_t i = 0; i < texts; ++i) {
        Spelt spelt;
        const std::string text = EdgeText(kind, spelt);
        ++counts["text: " + kind];
        CompareText(text, text.find(',') != std::string::npos ? ',' : '.', spelt);
    }
    for (std::uint64_t i = 0; i < doubles; ++i) {
        const double v = EdgeDouble(kind);
        ++counts["double: " + kind];
        CompareDouble(v);
    }
    for (const auto& [name, count] : counts)
        std::printf("%-40s %" PRIu64 "\n", name.c_str(), count);
    std::printf("texts %" PRIu64 ", doubles %" PRIu64 " (each through the 24 rows and the writer), "
                "differences %" PRIu64 "\n",
                texts, doubles, differences);
    return differences == 0 ? 0 : 1;
}
