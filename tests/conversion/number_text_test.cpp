#include "conversion/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "base/exception.h"
#include "conversion/conversion_table.h"
#include "conversion/convert_text.h"
#include "conversion/number_tables.h"
#include "tests/conversion/mpfr_reference.h"

namespace {

// Bit-exact comparison, so that -0 differs from 0 and a last-bit error shows.
::testing::AssertionResult SameBits(const Extended& expected, const Extended& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const auto show = [](const Extended& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%s0x%016llx x 2^%d", v.negative ? "-" : "",
                      static_cast<unsigned long long>(v.significand), v.exponent);
        return std::string(text);
    };
    return ::testing::AssertionFailure()
           << "expected " << show(expected) << ", got " << show(actual);
}

TEST(SameBits, SeesEachField)
{
    const Extended value{0x8000000000000001, -63, false};
    EXPECT_TRUE(SameBits(value, value));
    EXPECT_FALSE(SameBits(value, Extended{0x8000000000000000, -63, false}));
    EXPECT_FALSE(SameBits(value, Extended{0x8000000000000001, -62, false}));
    EXPECT_FALSE(SameBits(value, Extended{0x8000000000000001, -63, true}));
}

// The extended value nearest to a decimal text ("-1.5e3"), from MPFR.
Extended Nearest(const std::string& text)
{
    const bool negative = text[0] == '-';
    std::optional<Extended> value = reference::ReadExtended(text.substr(negative ? 1 : 0));
    value->negative = negative;
    return *value;
}

// Both entries must reject: the throwing one with EConvertError, the other with its
// status and the value left alone.
bool Rejects(const std::string& text, char separator = '.')
{
    const Extended marker{42, 7, true};
    Extended untouched = marker;
    const bool statusRejects =
        ReadNumberText(text, separator, untouched) == ReadStatus::NotANumber && untouched == marker;
    try {
        ParseNumberText(text, separator);
        return false;
    } catch (const EConvertError&) {
        return statusRejects;
    }
}

// ---- Blank test -----------------------------------------------------------------------

TEST(IsBlankText, ControlCharactersAndSpacesAreBlankAnythingAboveIsNot)
{
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText("   "));
    EXPECT_TRUE(IsBlankText(std::string("\t\r\n\x01\0 ", 6)));
    EXPECT_FALSE(IsBlankText(" 0 "));
    EXPECT_FALSE(IsBlankText("\t!"));
    EXPECT_FALSE(IsBlankText("\xa0"));  // non-breaking space is not a control character
}

// ---- Reading --------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    Extended expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadAccepted : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadAccepted, GivesTheNearestExtendedValue)
{
    const ReadCase& c = GetParam();
    EXPECT_TRUE(SameBits(c.expected, ParseNumberText(c.text, '.'))) << "text: " << c.text;
    Extended value{42, 7, true};
    EXPECT_EQ(ReadStatus::Number, ReadNumberText(c.text, '.', value));
    EXPECT_TRUE(SameBits(c.expected, value)) << "text: " << c.text;
}

const std::string kThousandZeros(1000, '0');

INSTANTIATE_TEST_SUITE_P(
    NumberText, ReadAccepted,
    ::testing::Values(
        ReadCase{"Decimal", "12.5", Nearest("12.5")}, ReadCase{"SpaceBefore", " 7", Nearest("7.0")},
        ReadCase{"SpacesAround", "   7  ", Nearest("7.0")},
        ReadCase{"PlusSign", "+5", Nearest("5.0")}, ReadCase{"LeadingZeros", "007", Nearest("7.0")},
        ReadCase{"ZerosBothSides", "00.50", Nearest("0.5")},
        ReadCase{"NoIntegerPart", ".5", Nearest("0.5")},
        ReadCase{"NoFractionPart", "5.", Nearest("5.0")},
        ReadCase{"Exponent", "1e3", Nearest("1000.0")},
        ReadCase{"CapitalExponent", "1E3", Nearest("1000.0")},
        ReadCase{"PlusExponent", "1e+3", Nearest("1000.0")},
        ReadCase{"ExponentLeadingZeros", "1e003", Nearest("1000.0")},
        ReadCase{"NegativeExponent", "25e-1", Nearest("2.5")},
        ReadCase{"LoneSeparator", ".", Nearest("0.0")},
        ReadCase{"LoneSeparatorWithExponent", ".e5", Nearest("0.0")},
        ReadCase{"NegativeZero", "-0", Nearest("-0.0")},
        ReadCase{"NegativeLoneSeparator", "-.", Nearest("-0.0")},
        ReadCase{"NegativeZeroWithExponent", "-0e7", Nearest("-0.0")},
        ReadCase{"ExponentLetterOnly", "5e", Nearest("5.0")},
        ReadCase{"ExponentSignOnlyPlus", "5e+", Nearest("5.0")},
        ReadCase{"ExponentSignOnlyMinus", "5e-", Nearest("5.0")},
        ReadCase{"OneTenth", "0.1", Nearest("0.1")},
        ReadCase{"EighteenDigitsExactly", "123456789012345678", Nearest("123456789012345678.0")},
        ReadCase{"LargestUint64", "18446744073709551615", Nearest("18446744073709551615.0")},
        ReadCase{"JustAboveUint64", "18446744073709551617", Nearest("18446744073709551617.0")},
        ReadCase{"TwentySevenFractionDigits", "0.000000000000000000000000001", Nearest("1e-27")},
        ReadCase{"BeyondDoubleRange", "1e500", Nearest("1e500")},
        ReadCase{"BelowDoubleRange", "1e-400", Nearest("1e-400")},
        ReadCase{"NearTopOfExtendedRange", "1e4932", Nearest("1e4932")},
        ReadCase{"ExtendedSubnormal", "1e-4940", Nearest("1e-4940")},
        ReadCase{"ExponentStopsAt4999Negative", "1e-4999", Nearest("0.0")},
        ReadCase{"LongFractionOfZerosThenOne", "0." + kThousandZeros + kThousandZeros + "1",
                 Nearest("1e-2001")},
        ReadCase{"ManyZerosThenOneIsZero",
                 "0." + kThousandZeros + kThousandZeros + kThousandZeros + kThousandZeros
                     + kThousandZeros + "1",
                 Nearest("0.0")},
        ReadCase{"TrailingZerosCountAsDigits", "1" + kThousandZeros + "e-1000", Nearest("1.0")},
        // Past 19 digits all zeros still read as zero, with the sign.
        ReadCase{"TwentyTwoZeros", "-000000000000000000000.0", Nearest("-0")},
        // M x 10^29 lies just below 2^160, so the 64 bits of the table's product are all
        // ones and round up into the next power of two.
        ReadCase{"TableProductCarriesIntoNextPower", "7307508186654514591e29",
                 Nearest("7307508186654514591e29")},
        ReadCase{"NegativeLongText", "-3.14159265358979323846264338327950288",
                 Nearest("-3.14159265358979323846264338327950288")}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

TEST(ReadRejected, TextsThatAreNotNumbers)
{
    for (const char* text : {"",
                             "e5",
                             "+",
                             "-",
                             "--5",
                             "+-5",
                             "- 5",
                             "5-",
                             "1 000",
                             "1,000",
                             "1.2.3",
                             "1e5.5",
                             "1e 3",
                             "0x10",
                             "INF",
                             "inf",
                             "NAN",
                             "nan",
                             "1,5",
                             "5\t",
                             "\t5",
                             "5\n",
                             "\xa0"
                             "5",
                             "1e5000",
                             "1e-5000",
                             "1e49999",
                             "1e4999",
                             "1.19e4932",
                             "2e4932",
                             "12a",
                             "1:5",  // ':' follows '9' in ASCII
                             "1/5",  // '/' precedes '0'
                             "1e3e3",
                             ". 5"}) {
        EXPECT_TRUE(Rejects(text)) << "text: " << text;
    }
}

// The text ends where its view ends, whatever the bytes after it: spaces alone are not a
// number even where a sign and digits follow them in memory, and a view of spaces that
// ends where its allocation does is not read past (which ASan would see).
TEST(ReadRejected, ViewOfSpacesIsReadNoFurther)
{
    const std::string memory = "  -5";
    Extended value{42, 7, true};
    EXPECT_EQ(ReadStatus::NotANumber,
              ReadNumberText(std::string_view(memory.data(), 2), '.', value));
    EXPECT_TRUE(SameBits(Extended{42, 7, true}, value));
    const std::unique_ptr<char[]> spaces(new char[2]{' ', ' '});
    EXPECT_EQ(ReadStatus::NotANumber,
              ReadNumberText(std::string_view(spaces.get(), 2), '.', value));
}

TEST(ReadRejected, DigitsBeyondTheExtendedRangeWhateverTheExponent)
{
    // M is judged on its own: 1.000... with 5000 zeros is 10^5000 before k brings it down.
    EXPECT_TRUE(Rejects("1." + std::string(5000, '0')));
    EXPECT_TRUE(Rejects("1" + std::string(4933, '0') + "e-4999"));
    // 4933 digits: the largest extended value is 1.18973...e4932, so "1" and 4932 zeros
    // fits and "2" and 4932 zeros does not.
    EXPECT_FALSE(Rejects("1" + std::string(4932, '0') + "e-4900"));
    EXPECT_TRUE(Rejects("2" + std::string(4932, '0') + "e-4900"));
    // The largest extended value itself, every digit compared, is a number: itself.
    EXPECT_TRUE(SameBits(Extended{~std::uint64_t{0}, 16320, false},
                         ParseNumberText(std::string(kLargestExtendedDigits), '.')));
}

TEST(ReadSeparator, OnlyTheGivenSeparatorIsAccepted)
{
    EXPECT_TRUE(SameBits(Nearest("1.5"), ParseNumberText("1,5", ',')));
    EXPECT_TRUE(Rejects("1.5", ','));
    EXPECT_TRUE(SameBits(Nearest("-0"), ParseNumberText("-,", ',')));
    EXPECT_TRUE(Rejects("1,5", '.'));
}

TEST(ReadRejected, MessageQuotesTheWholeUntrimmedText)
{
    try {
        ParseNumberText("  12x ", '.');
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ("'  12x ' is not a valid floating point value", e.what());
    }
}

// Random texts against MPFR: short ones (fast path), long ones (> 19 digits and far
// exponents) and ones at and next to midpoints between neighbouring extended values.
std::string Digits(std::mt19937_64& random, std::size_t count)
{
    std::string s(count, '0');
    for (char& c : s)
        c = static_cast<char>('0' + random() % 10);
    return s;
}

// Writes "<int>.<frac>e<x>" (separator `sep`) for the value digits x 10^k, the separator
// at a random place; x is the exponent the text spells.
std::string AsFieldText(const std::string& digits, long k, std::mt19937_64& random, char sep,
                        long& x)
{
    const std::size_t split = random() % (digits.size() + 1);
    x = k + static_cast<long>(digits.size() - split);
    std::string text = random() % 2 ? "-" : "";
    text += digits.substr(0, split);
    text += sep;
    text += digits.substr(split);
    if (x != 0 || random() % 2)
        text += "e" + std::to_string(x);
    return text;
}

void ExpectReadsLikeReference(const std::string& digits, long k, std::mt19937_64& random)
{
    const char sep = random() % 4 ? '.' : ',';
    long x = 0;
    const std::string text = AsFieldText(digits, k, random, sep, x);
    if (x < -4999 || x > 4999)
        return;  // beyond what the exponent can spell
    const auto expected = reference::ReadExtended(digits + "e" + std::to_string(k));
    if (!expected) {
        EXPECT_TRUE(Rejects(text, sep)) << "text: " << text;
        return;
    }
    Extended actual;
    ASSERT_NO_THROW(actual = ParseNumberText(text, sep)) << "text: " << text;
    Extended signedExpected = *expected;
    signedExpected.negative = text[0] == '-';
    ASSERT_TRUE(SameBits(signedExpected, actual)) << "text: " << text;
}

TEST(ReadReference, RandomDigitStringsMatchMpfr)
{
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 60000; ++i) {
        const std::size_t length = 1 + random() % (i % 10 == 0 ? 60 : 20);
        const long k = static_cast<long>(random() % 81) - 40;
        ExpectReadsLikeReference(Digits(random, length), k, random);
    }
    for (int i = 0; i < 6000; ++i) {
        const std::size_t length = 1 + random() % (i % 50 == 0 ? 800 : 40);
        const long k = static_cast<long>(random() % 9900) - 4950 - static_cast<long>(length);
        ExpectReadsLikeReference(Digits(random, length), k, random);
    }
}

// Short texts whose power of ten is not exact in extended: a small M takes the excess
// power into itself ("25e30"), trailing zeros of M give a too negative k back
// ("1000e-30"), the rest is scaled by the table of powers of five (10^-308 .. 10^363) or,
// beyond it, read by the C library.
TEST(ReadReference, ShortDigitsWithPowersBeyondTheExactOnesMatchMpfr)
{
    std::mt19937_64 random(1000);
    for (int i = 0; i < 30000; ++i) {
        const std::size_t length = i % 3 == 2 ? 19 : 1 + random() % 12;
        const std::string digits = Digits(random, length) + std::string(random() % 8, '0');
        long k = i % 3 == 0 ? 28 + static_cast<long>(random() % 20)
                            : -28 - static_cast<long>(random() % 20);
        if (i % 3 == 2)  // up to 19 digits before the zeros, powers across the table and past it
            k = static_cast<long>(random() % 720) - 340;
        ExpectReadsLikeReference(digits, k, random);
    }
}

TEST(ReadReference, MidpointsBetweenExtendedNeighboursMatchMpfr)
{
    std::mt19937_64 random(4933);
    for (int i = 0; i < 6000; ++i) {
        const std::uint64_t m = random() | (std::uint64_t{1} << 63);
        const int q = static_cast<int>(random() % 260) - 160;
        // The exact midpoint (ties to even), then a digit more and a digit less.
        const std::string exact = reference::ExactDecimal(m, q, 1);
        const std::size_t e = exact.find('e');
        const std::string digits = exact.substr(0, e);
        const long k = std::stol(exact.substr(e + 1));
        ExpectReadsLikeReference(digits, k, random);
        ExpectReadsLikeReference(digits + "1", k - 1, random);
        if (digits.size() > 21)
            ExpectReadsLikeReference(digits.substr(0, digits.size() - 1), k + 1, random);
    }
}

// Short texts whose value lies within a few 2^-64 of a unit of a midpoint between extended
// neighbours, where the table's 128-bit product, which falls short of the value by under
// two units, cannot decide the rounding and MPFR does (one half and one unit below), or
// lands two units below one half, which only a value below its midpoint reaches, and the
// table rounds down. Above the midpoint a skipped fallback would round down; below it,
// up where it lands on one half. Two of each kind (k above and below zero, above and
// below the midpoint, each place): tests/conversion/find_near_tie_texts.py lists every
// 19-digit text there, and a test checks these against it. The last one reads wrong if
// the product's middle carry is dropped.
const char* const kNearTieTexts[] = {
    "5319591005193930921e-302", "2085582481243718328e-155",  // above, one half - 1
    "5356522896621748513e-305", "8819109914966008401e-164",  // above, one half
    "4215792471773296193e-307", "5007858187200065248e-182",  // below, one half - 1
    "6492789594046585023e-306", "8359629113049412253e-183",  // below, one half - 2
    "2832446804712838131e112",  "8740085494410736709e180",   // above, one half - 1
    "8761513876032262517e32",   "7996416160853965450e184",   // above, one half
    "3499789235410990351e28",   "6989435836416387882e126",   // below, one half - 1
    "2387892452394592798e28",   "7401836189583523522e192",   // below, one half - 2
    "6448724709213092187e-260",                              // above, one half - 1
};

TEST(ReadReference, NearTiesTheTableLeavesUndecidedMatchMpfr)
{
    std::mt19937_64 random(28);
    for (const char* digits : kNearTieTexts) {
        const std::string text(digits);
        const std::size_t e = text.find('e');
        ExpectReadsLikeReference(text.substr(0, e), std::stol(text.substr(e + 1)), random);
        EXPECT_TRUE(SameBits(Nearest(text), ParseNumberText(text, '.'))) << text;
    }
}

// A long M lifts a far negative k back into range: the magnitude is zero only where
// M x 10^k rounds to zero in extended, below half the smallest subnormal (2^-16446).
// Every text here has k <= -5120 and is written "0.<digits>e<x>", so x = k + digits.
struct LongCase {
    const char* name;
    std::string digits;
    long k;
};

std::string Ones(std::size_t n)
{
    return std::string(n, '1');
}

// 2^-16446, half the smallest subnormal extended value, cut to its first 4932 digits
// (which lie just below it) and that cut plus one in the last digit (just above it). Its
// digits begin 18225..., so 4933 of them would exceed the largest extended value.
LongCase HalfSubnormal(bool above)
{
    const std::string exact = reference::ExactDecimal(0, -16445, 1);
    const std::size_t e = exact.find('e');
    std::string digits = exact.substr(0, 4932);
    const long k = std::stol(exact.substr(e + 1)) + static_cast<long>(e - digits.size());
    if (above) {
        std::size_t i = digits.size();
        while (digits[--i] == '9')
            digits[i] = '0';
        ++digits[i];
    }
    return {above ? "JustAboveHalfTheSmallestSubnormal" : "JustBelowHalfTheSmallestSubnormal",
            digits, k};
}

std::string LongText(const LongCase& c)
{
    return "0." + c.digits + "e" + std::to_string(c.k + static_cast<long>(c.digits.size()));
}

void ExpectLongReadsLikeReference(const LongCase& c)
{
    ASSERT_LE(c.k, -5120) << c.name;
    ASSERT_GE(c.k + static_cast<long>(c.digits.size()), -4999) << c.name;
    const std::string text = LongText(c);
    const auto expected = reference::ReadExtended(c.digits + "e" + std::to_string(c.k));
    ASSERT_TRUE(expected.has_value()) << c.name;
    Extended actual;
    ASSERT_NO_THROW(actual = ParseNumberText(text, '.')) << c.name;
    EXPECT_TRUE(SameBits(*expected, actual)) << c.name;
}

TEST(ReadReference, LongDigitStringsWithFarNegativeExponentMatchMpfr)
{
    const std::string nines(4932, '9');
    const LongCase cases[] = {
        {"ManyZerosThenFive", "1" + std::string(4899, '0') + "5", -5120},
        {"AllOnes", Ones(4933), -5120},
        {"LongestOneDigitThenZeros", "1" + std::string(4932, '0'), -5120 - 4000},
        // count + k = -4950: (10^4932 - 1) x 10^-9882 is about 1e-4950, three subnormals.
        {"NinesJustAboveTheZeroBound", nines, -4950 - 4932},
        // count + k = -4951: below 10^-4951, so zero without weighing the digits.
        {"NinesAtTheZeroBound", nines, -4951 - 4932},
        HalfSubnormal(false),
        HalfSubnormal(true),
    };
    for (const LongCase& c : cases)
        ExpectLongReadsLikeReference(c);

    std::mt19937_64 random(5120);
    for (int i = 0; i < 300; ++i) {
        const std::size_t count = 4000 + random() % 933;
        // The first digit 1 keeps a 4933-digit M below the largest extended value.
        const std::string digits = "1" + Digits(random, count - 1);
        // M x 10^k between about 10^-4960 and the largest k the bound lets through.
        const long highest = static_cast<long>(count) - 5120;
        const long magnitude =
            -4960 + static_cast<long>(random() % static_cast<unsigned long>(highest + 4960 + 1));
        ExpectLongReadsLikeReference({"Random", digits, magnitude - static_cast<long>(count)});
    }
}

TEST(ReadLongDigits, ValuesNamedForTheMendedRule)
{
    // 1.000...0005e-220 with 4899 zeros: k = -5120, and the value is 1e-220.
    EXPECT_TRUE(SameBits(Nearest("1e-220"),
                         ParseNumberText("1." + std::string(4899, '0') + "5e-220", '.')));
    EXPECT_TRUE(SameBits(Nearest("-1e-220"),
                         ParseNumberText("-1," + std::string(4899, '0') + "5e-220", ',')));
    // Below half the smallest subnormal, however many digits: zero, and the sign kept;
    // just above it, the smallest subnormal.
    EXPECT_TRUE(SameBits(Nearest("0"), ParseNumberText(LongText(HalfSubnormal(false)), '.')));
    EXPECT_TRUE(SameBits(Nearest("-0"), ParseNumberText("-0." + Ones(4000) + "e-4999", '.')));
    EXPECT_TRUE(SameBits(Extended{1, Extended::kSubnormalExponent, false},
                         ParseNumberText(LongText(HalfSubnormal(true)), '.')));
}

// The worked examples of docs/design.md, "Reading and writing numbers".
TEST(NumberText, DesignNoteExamples)
{
    EXPECT_TRUE(SameBits(Extended{0xcccccccccccccccd, -67, false}, ParseNumberText("0.1", '.')));
    EXPECT_TRUE(SameBits(Extended{0x9dc5ada82b70b59e, 41, false}, ParseNumberText("25e30", '.')));
    EXPECT_TRUE(SameBits(Extended{std::uint64_t{1} << 63, 96, false},
                         ParseNumberText("7307508186654514591e29", '.')));
    EXPECT_EQ("943.960236220472", ConvertText("23976.59", 1, '.'));
    double zero = -1;
    ASSERT_TRUE(TryApplyConversion(18, 32.0, zero));
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_EQ("0", ConvertText("32", 18, '.'));
    EXPECT_EQ("1E153", FormatNumberText(1e153, '.'));  // the double nearest 10^153 lies below it
}

// ---- Writing --------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    double value;
    const char* expected;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Write : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Write, FifteenDigitsFixedOrScientific)
{
    EXPECT_EQ(GetParam().expected, FormatNumberText(GetParam().value, '.'));
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, Write,
    ::testing::Values(
        WriteCase{"Zero", 0.0, "0"}, WriteCase{"NegativeZero", -0.0, "0"},
        WriteCase{"One", 1.0, "1"}, WriteCase{"Hundred", 100.0, "100"},
        WriteCase{"NegativeDecimal", -12.5, "-12.5"}, WriteCase{"Inch", 25.4, "25.4"},
        WriteCase{"NegativeHalf", -0.5, "-0.5"}, WriteCase{"SumOfTenths", 0.1 + 0.2, "0.3"},
        WriteCase{"OneThird", 1.0 / 3.0, "0.333333333333333"},
        WriteCase{"TwoThirds", 2.0 / 3.0, "0.666666666666667"},
        WriteCase{"FifteenNines", 999999999999999.0, "999999999999999"},
        WriteCase{"FifteenNinesAndAHalfCarries", 999999999999999.5, "1E15"},
        WriteCase{"TenToFifteen", 1e15, "1E15"}, WriteCase{"TenToSixteen", 1e16, "1E16"},
        WriteCase{"SixteenDigits", 1234567890123456.0, "1.23456789012346E15"},
        WriteCase{"FixedRoundsUp", 123456789012345.6, "123456789012346"},
        WriteCase{"FixedWithFraction", 12345678901234.56, "12345678901234.6"},
        WriteCase{"CarryIntoNewDigit", 99999.99999999999, "100000"},
        WriteCase{"SmallestFixed", 0.0001, "0.0001"},
        WriteCase{"SmallFixed", 0.000123456, "0.000123456"},
        WriteCase{"JustBelowSmallestFixed", 0x1.a36e2eb1c432cp-14, "0.0001"},
        WriteCase{"LargestScientificSmall", 0.00001, "1E-5"},
        WriteCase{"ScientificFraction", 0.000015, "1.5E-5"},
        WriteCase{"HundredthPower", 1e100, "1E100"},
        WriteCase{"NegativeHundredthPower", 1e-100, "1E-100"},
        WriteCase{"SmallestSubnormal", 0x1p-1074, "4.94065645841247E-324"},
        WriteCase{"LargestDouble", 0x1.fffffffffffffp+1023, "1.79769313486232E308"},
        WriteCase{"LongestText", -1.23456789012345e-100, "-1.23456789012345E-100"},
        WriteCase{"RoundsFromEighteenDigits", 1070246007805.245, "1070246007805.25"},
        // 1e153 lies below 10^153, within half an 18th digit of it.
        WriteCase{"EighteenNinesCarryIntoNextDecade", 0x1.317e5ef3ab327p+508, "1E153"},
        // The only doubles whose 18th digit the table's product leaves undecided (an exact
        // search over every binade outside 1e-10 .. 1e18, which a test checks against this
        // list): GMP rounds them. Their fractions
        // lie 5.0e-20, 1.0e-20 and 3.0e-20 above one half and 9.1e-20 below it.
        WriteCase{"UndecidedByTheTableAbove", 0x1.f92bacb3cb40cp+716, "6.80260103780606E215"},
        WriteCase{"UndecidedByTheTableNext", 0x1.f92bacb3cb40cp+717, "1.36052020756121E216"},
        WriteCase{"UndecidedByTheTableClosest", 0x1.7ae0c186d8709p+719, "4.08156062268364E216"},
        WriteCase{"UndecidedByTheTableBelow", 0x1.dca94e3990085p+773, "9.25031711960365E232"}),
    [](const ::testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

// The examples in number_text.h, kept honest.
TEST(WriteExamples, ThresholdExamplesOfTheHeader)
{
    EXPECT_EQ("0.000123456", FormatNumberText(0.000123456, '.'));
    EXPECT_EQ("1.5E-5", FormatNumberText(0.000015, '.'));
    EXPECT_EQ("1E15", FormatNumberText(999999999999999.5, '.'));
    EXPECT_EQ("1070246007805.25", FormatNumberText(1070246007805.245, '.'));
}

TEST(WriteSeparator, CommaInFixedAndScientific)
{
    EXPECT_EQ("12,5", FormatNumberText(12.5, ','));
    EXPECT_EQ("1,5E-5", FormatNumberText(0.000015, ','));
}

TEST(WriteReadBack, KeepsOnlyFifteenDigits)
{
    EXPECT_TRUE(SameBits(Nearest("0.333333333333333"),
                         ParseNumberText(FormatNumberText(1.0 / 3.0, '.'), '.')));
}

// The 15 digits and E that a written text carries, recovered from the text alone.
struct Written {
    std::string digits;
    int e;
    bool negative;
    bool scientific;
};

Written Decode(const std::string& text)
{
    Written w{"", 0, false, false};
    std::size_t i = 0;
    if (text[i] == '-') {
        w.negative = true;
        ++i;
    }
    int pointPosition = -1;
    std::string all;
    for (; i < text.size() && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            pointPosition = static_cast<int>(all.size());
        } else {
            all += text[i];
        }
    }
    if (pointPosition < 0)
        pointPosition = static_cast<int>(all.size());
    int exponent = 0;
    if (i < text.size()) {
        w.scientific = true;
        exponent = std::stoi(text.substr(i + 1));
    }
    const std::size_t first = all.find_first_not_of('0');
    w.digits = all.substr(first);
    w.digits.erase(w.digits.find_last_not_of('0') + 1);
    w.e = pointPosition - static_cast<int>(first) + exponent;
    return w;
}

void ExpectWritesLikeReference(double v)
{
    const std::string text = FormatNumberText(v, '.');
    ASSERT_LE(text.size(), kMaxNumberTextLength);
    char out[kMaxNumberTextLength];
    ASSERT_EQ(text, std::string(out, FormatNumberTextTo(out, v, '.')));
    // The reference's own layout of the same digits, which the differential run uses too.
    ASSERT_EQ(reference::WrittenText(v, '.'), text);
    if (v == 0) {
        ASSERT_EQ("0", text);
        return;
    }
    // 18 digits from MPFR, then halves away from zero on the 16th in integer arithmetic.
    const reference::EighteenDigits r = reference::Round18(v);
    std::uint64_t fifteen = (r.n + 500) / 1000;
    int e = r.e;
    if (fifteen == 1000000000000000ULL) {
        fifteen = 100000000000000ULL;
        ++e;
    }
    std::string digits = std::to_string(fifteen);
    digits.erase(digits.find_last_not_of('0') + 1);

    const Written w = Decode(text);
    ASSERT_EQ(digits, w.digits) << "value " << std::hexfloat << v << " written " << text;
    ASSERT_EQ(e, w.e) << "value " << std::hexfloat << v << " written " << text;
    ASSERT_EQ(std::signbit(v), w.negative) << text;
    ASSERT_EQ(!(e >= -3 && e <= 15), w.scientific) << text;
    ASSERT_EQ(std::string::npos, text.find("E0")) << text;
    ASSERT_NE('.', text.back()) << text;
}

TEST(WriteReference, RandomDoublesMatchMpfr)
{
    std::mt19937_64 random(1070246007805);
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = random();
        if (i % 4 == 0)
            bits &= 0x800fffffffffffffULL;  // subnormal
        // Field-sized magnitudes, about 1e-13 to 1e20.
        if (i % 4 == 1)
            bits = (bits & 0x800fffffffffffffULL) | ((0x3d3ULL + (bits >> 52) % 0x70) << 52);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        ExpectWritesLikeReference(v);
    }
}

// Where the decade of a changes, the digit count of N does: the double nearest to each
// power of ten and its neighbours, across the whole range.
TEST(WriteReference, DoublesNextToPowersOfTenMatchMpfr)
{
    for (int d = -323; d <= 308; ++d) {
        const double nearest = std::strtod(("1e" + std::to_string(d)).c_str(), nullptr);
        double below = nearest;
        double above = nearest;
        for (int step = 0; step < 3; ++step) {
            ExpectWritesLikeReference(below);
            ExpectWritesLikeReference(above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
        }
    }
}

TEST(WriteReference, DoublesNearTheSixteenthAndEighteenthDigitMidpointsMatchMpfr)
{
    // The doubles nearest to 16-digit decimals ending in 5 sit at the 15-digit rounding
    // boundary and show whether it is taken from the 18 digits; those nearest to 19-digit
    // decimals ending in 5 come close to 18-digit midpoints.
    std::mt19937_64 random(245);
    for (int i = 0; i < 60000; ++i) {
        const std::size_t length = i % 2 ? 15 : 18;
        std::string text = std::to_string(1 + random() % 9) + Digits(random, length - 1) + "5e"
                           + std::to_string(i % 4 < 2 ? static_cast<int>(random() % 600) - 320
                                                      : static_cast<int>(random() % 40) - 30);
        ExpectWritesLikeReference(std::strtod(text.c_str(), nullptr));
    }
}

}  // namespace
