/*
 * Checks the whole command: text is read as an extended value, rounded to double, converted under
 * a code and written back as text. One parameterized test runs each case through TryConvertTextTo,
 * which reports a status, and through the throwing entries, and requires them to agree. The
 * separate tests cover the error message, the two ends of the double range, calls following an
 * overflow, and the comma as separator.
 */
#include "conversion/convert_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "conversion/number_text.h"
#include "tests/conversion/mpfr_reference.h"

namespace {

using Outcome = ConvertStatus;

// expected is nullptr for a case that must fail. text is a std::string because one case holds a
// NUL byte and others are built from thousands of digits.
struct CommandCase {
    const char* name;
    std::string text;
    int code;
    Outcome outcome;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, OutcomeAndNewText)
{
    const CommandCase& c = GetParam();
    const auto code = static_cast<ConversionCode>(c.code);
    // The non-throwing command: the same outcome, and text only when converted.
    char out[kMaxNumberTextLength];
    // The text in out is not read as NUL-terminated: it runs from out to result.ptr. On failure
    // the pointer must equal out, meaning an empty text.
    const ConvertResult result = TryConvertTextTo(out, c.text, code, '.');
    EXPECT_EQ(c.outcome, result.status);
    // The null check matters when a case meant to fail converts after all: comparing a string with
    // a null pointer would be undefined, so such a case goes to the other branch and fails there.
    if (result.status == ConvertStatus::Converted && c.expected != nullptr)
        EXPECT_EQ(c.expected, std::string(out, result.ptr));
    else
        EXPECT_EQ(out, result.ptr);
    // The status decides which exception the throwing entries owe: BadInput pairs with
    // EConvertError, Overflow with EOverflow.
    switch (c.outcome) {
    case Outcome::Converted:
        EXPECT_EQ(c.expected, ConvertText(c.text, code, '.'));
        EXPECT_EQ(c.expected, std::string(out, ConvertTextTo(out, c.text, code, '.')));
        break;
    case Outcome::BadInput:
        EXPECT_THROW(ConvertText(c.text, code, '.'), EConvertError);
        break;
    case Outcome::Overflow:
        EXPECT_THROW(ConvertText(c.text, code, '.'), EOverflow);
        break;
    }
}

// The large values fail at different stages. 1e4999 is beyond the extended range and is bad input;
// 1e400 can be read but does not fit a double, so it overflows even under code 255, which changes
// nothing; 1e308 fits and overflows only once multiplied by 25.4. 1e309 under code 1 overflows
// although the quotient, about 3.9e307, would fit, because the value read is rounded to double
// before the division. The largest double is written with 15 digits as 1.79769313486232E308, which
// is rounded up and so overflows when read again.
INSTANTIATE_TEST_SUITE_P(
    ConvertText, Command,
    ::testing::Values(
        CommandCase{"OneInch", "1", 0, Outcome::Converted, "25.4"},
        CommandCase{"EmptyReadsAsZero", "", 0, Outcome::Converted, "0"},
        CommandCase{"SpacesFahrenheit", "   ", 18, Outcome::Converted, "-17.7777777777778"},
        CommandCase{"SpacesCelsius", "   ", 19, Outcome::Converted, "32"},
        CommandCase{"SpacesAroundNumber", " 12 ", 2, Outcome::Converted, "10.9728"},
        CommandCase{"TabIsBlank", "\t", 0, Outcome::Converted, "0"},
        CommandCase{"NulIsBlank", std::string(1, '\0'), 19, Outcome::Converted, "32"},
        CommandCase{"TabAfterNumber", "5\t", 0, Outcome::BadInput, nullptr},
        CommandCase{"Letters", "abc", 24, Outcome::BadInput, nullptr},
        CommandCase{"BeyondExtendedRange", "1e4999", 0, Outcome::BadInput, nullptr},
        CommandCase{"BeyondDoubleUnderCode0", "1e400", 0, Outcome::Overflow, nullptr},
        CommandCase{"BeyondDoubleUnderCode255", "1e400", 255, Outcome::Overflow, nullptr},
        CommandCase{"ReadOverflowThoughQuotientFits", "1e309", 1, Outcome::Overflow, nullptr},
        CommandCase{"ProductOverflows", "1e308", 0, Outcome::Overflow, nullptr},
        CommandCase{"QuotientFits", "1e308", 1, Outcome::Converted, "3.93700787401575E306"},
        CommandCase{"FahrenheitOfLarge", "1e308", 18, Outcome::Converted, "5.55555555555556E307"},
        CommandCase{"CelsiusOfLargeOverflows", "1e308", 19, Outcome::Overflow, nullptr},
        CommandCase{"CelsiusOfLarge", "1e307", 19, Outcome::Converted, "1.8E307"},
        CommandCase{"UnderflowToZero", "1e-400", 0, Outcome::Converted, "0"},
        CommandCase{"UnderflowToNegativeZero", "-1e-400", 0, Outcome::Converted, "0"},
        CommandCase{"SubnormalProduct", "1e-310", 0, Outcome::Converted, "2.53999999999999E-309"},
        CommandCase{"SubnormalQuotient", "1e-310", 1, Outcome::Converted, "3.93700787401371E-312"},
        CommandCase{"NormalQuotient", "1e-300", 1, Outcome::Converted, "3.93700787401575E-302"},
        CommandCase{"RoundTripTenth", "0.1", 24, Outcome::Converted, "0.1"},
        CommandCase{"RoundTripTrailingZero", "2.50", 200, Outcome::Converted, "2.5"},
        CommandCase{"RoundTripEighteenDigits", "123456789012345678", 24, Outcome::Converted,
                    "1.23456789012346E17"},
        CommandCase{"RoundTripLargestDouble", "1.7976931348623157E308", 24, Outcome::Converted,
                    "1.79769313486232E308"},
        CommandCase{"WrittenLargestDoubleOverflows", "1.79769313486232E308", 24, Outcome::Overflow,
                    nullptr},
        CommandCase{"DoubleRounding", "23976.59", 1, Outcome::Converted, "943.960236220472"},
        // Just below 1 in extended, 1 as a double: the rounding carries into the next binade.
        CommandCase{"ReadRoundsUpIntoTheNextBinade", "0.99999999999999999", 0, Outcome::Converted,
                    "25.4"},
        CommandCase{"WritesFromEighteenDigits", "1070246007805.245", 24, Outcome::Converted,
                    "1070246007805.25"},
        CommandCase{"UkGallon", "1", 15, Outcome::Converted, "0.220462262184878"},
        // A long M lifts k = -5120 back into range.
        CommandCase{"LongDigitsManyZerosThenFive", "1." + std::string(4899, '0') + "5e-220", 24,
                    Outcome::Converted, "1E-220"},
        CommandCase{"LongDigitsAllOnes", "0." + std::string(4933, '1') + "e-187", 24,
                    Outcome::Converted, "1.11111111111111E-188"}),
    [](const ::testing::TestParamInfo<CommandCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique within the suite.
        return std::string(param.param.name);
    });

TEST(ConvertText, BadInputPassesTheReadersMessage)
{
    try {
        // The leading space is accepted but the tab after the digit is not; the message quotes the
        // text whole, blanks included.
        ConvertText(" 5\t", 0, '.');
        FAIL() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_STREQ("' 5\t' is not a valid floating point value", e.what());
    }
}

// The bound lies halfway between the largest double, (2^53 - 1) x 2^971, and 2^1024. That
// significand is odd, so round-to-even sends the tie up to 2^1024, out of range.
TEST(ConvertText, ReadValueRoundingToDoubleAtTheOverflowBound)
{
    // 2^1024 - 2^970 = (2^54 - 1) x 2^970 overflows; the extended value one step below it,
    // (2^64 - 1025) x 2^960, still rounds to the largest double.
    const std::string bound = reference::ExactDecimal((std::uint64_t{1} << 53) - 1, 971, 1);
    // In units of 2^960 the bound is 2^64 - 1024, so 2^64 - 1025 is the next 64-bit significand
    // down.
    const std::string below = reference::ExactDecimal((std::uint64_t{1} << 63) - 513, 961, 1);
    EXPECT_THROW(ConvertText(bound, 24, '.'), EOverflow);
    // Under every code, one that divides the value back into range too.
    EXPECT_THROW(ConvertText(bound, 1, '.'), EOverflow);
    EXPECT_EQ("1.79769313486232E308", ConvertText(below, 24, '.'));
    // The bound is about 1.79769313486231581e308, so these two texts, one apart in the seventeenth
    // digit, fall on either side of it.
    EXPECT_THROW(ConvertText("1.7976931348623159e308", 24, '.'), EOverflow);
    EXPECT_EQ("1.79769313486232E308", ConvertText("1.7976931348623158e308", 24, '.'));
}

TEST(ConvertText, ReadValueRoundingToTheSmallestSubnormalDouble)
{
    // Between 2^-1075 and 2^-1074 the whole significand lies below the double's last
    // place: above one half of it rounds up to 2^-1074, one half exactly to even, zero.
    EXPECT_EQ("4.94065645841247E-324", ConvertText("3e-324", 24, '.'));
    // 2^-1074 is about 4.94e-324 and its half about 2.47e-324: 2.5e-324 lies just above the half
    // and rounds up, 2.4e-324 just below and gives zero.
    EXPECT_EQ("4.94065645841247E-324", ConvertText("2.5e-324", 24, '.'));
    EXPECT_EQ("0", ConvertText(reference::ExactDecimal(0, -1076, 1), 24, '.'));
    EXPECT_EQ("0", ConvertText("2.4e-324", 24, '.'));
}

// The order of the calls is the test. A status kept from the first overflow would make the
// quotient after it fail, and one wrongly consumed could hide the second of two overflows in a
// row.
TEST(ConvertText, AnOverflowLeavesNothingBehind)
{
    EXPECT_THROW(ConvertText("1e308", 0, '.'), EOverflow);
    EXPECT_EQ("3.93700787401575E306", ConvertText("1e308", 1, '.'));
    EXPECT_THROW(ConvertText("1e308", 0, '.'), EOverflow);
    EXPECT_THROW(ConvertText("1e308", 0, '.'), EOverflow);
    EXPECT_EQ("25.4", ConvertText("1", 0, '.'));
}

TEST(ConvertText, CommaSeparatorReadsAndWrites)
{
    // 12.5 x 25.4 = 317.5, with the comma used both for reading and for writing. The point is then
    // refused, not taken as a second separator.
    EXPECT_EQ("317,5", ConvertText("12,5", 0, ','));
    EXPECT_THROW(ConvertText("12.5", 0, ','), EConvertError);
    // A result written under one separator is not a number under the other.
    EXPECT_THROW(ConvertText(ConvertText("12,5", 0, ','), 24, '.'), EConvertError);
}

}  // namespace
