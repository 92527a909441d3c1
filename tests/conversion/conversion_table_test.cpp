/*
 * Holds the conversion table and ApplyConversion to expected answers. kRows restates codes 0 to 23
 * and drives three tests: the table's contents, random inputs against the MPFR reference, and
 * zero. The others pin single properties: the precision of the factors, rounding first to extended
 * and then to double, the temperature formulas, codes beyond the table, and the edge where a
 * result overflows. Answers are compared as 15-digit text, as values, or by bit pattern where the
 * last place or the sign of a zero matters.
 */
#include "conversion/conversion_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "base/exception.h"
#include "conversion/number_text.h"
#include "tests/conversion/mpfr_reference.h"

namespace {

// Comparing doubles with == takes -0 and +0 as equal; their bit patterns differ, so comparing
// those checks the sign of a zero too. memcpy reads the representation without breaking the
// aliasing rules.
std::uint64_t Bits(double v)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct RowCase {
    ConversionCode code;
    const char* caption;
    ConversionOperation operation;
    const char* factorText;
    const char* forOne;  // the result for x = 1, written to 15 digits
};

using Op = ConversionOperation;

// The UK gallon rows use the table's 4.5359237, not the defined 4.54609.
const RowCase kRows[] = {
    {0, "in to mm", Op::Multiply, "25.4", "25.4"},
    {1, "mm to in", Op::Divide, "25.4", "0.0393700787401575"},
    {2, "yd to m", Op::Multiply, "0.9144", "0.9144"},
    {3, "m to yd", Op::Divide, "0.9144", "1.09361329833771"},
    {4, "mile to km", Op::Multiply, "1.60934", "1.60934"},
    {5, "km to mile", Op::Divide, "1.60934", "0.621372736649807"},
    {6, "acre to ha", Op::Divide, "2.47", "0.404858299595142"},
    {7, "ha to acre", Op::Multiply, "2.47", "2.47"},
    {8, "oz to g", Op::Multiply, "28.349523", "28.349523"},
    {9, "g to oz", Op::Divide, "28.349523", "0.035273962105112"},
    {10, "lb to kg", Op::Multiply, "0.45359237", "0.45359237"},
    {11, "kg to lb", Op::Divide, "0.45359237", "2.20462262184878"},
    {12, "stone to kg", Op::Multiply, "6.35029", "6.35029"},
    {13, "kg to stone", Op::Divide, "6.35029", "0.157473123274685"},
    {14, "UK gal to l", Op::Multiply, "4.5359237", "4.5359237"},
    {15, "l to UK gal", Op::Divide, "4.5359237", "0.220462262184878"},
    {16, "US gal to l", Op::Multiply, "3.787878", "3.787878"},
    {17, "l to US gal", Op::Divide, "3.787878", "0.264000054912011"},
    {18, "Farenheit to Cels", Op::FahrenheitToCelsius, "", "-17.2222222222222"},
    {19, "Cels to Farenheit", Op::CelsiusToFahrenheit, "", "33.8"},
    {20, "Hp to W", Op::Multiply, "745.7", "745.7"},
    {21, "W to HP", Op::Divide, "745.7", "0.0013410218586563"},
    {22, "cal to J", Op::Multiply, "4.185", "4.185"},
    {23, "J to cal", Op::Divide, "4.185", "0.2389486260454"},
};

TEST(ConversionTable, RowsCaptionsOperationsAndResultForOne)
{
    const auto& table = ConversionTable();
    for (const RowCase& expected : kRows) {
        SCOPED_TRACE(expected.caption);
        const ConversionRow& row = table[expected.code];
        // The row was fetched with its code as the index, so this holds each row to the position
        // of its own code; reordering the table breaks it.
        EXPECT_EQ(expected.code, row.code);
        EXPECT_EQ(expected.caption, row.caption);
        EXPECT_EQ(expected.operation, row.operation);
        EXPECT_EQ(expected.factorText, row.factorText);
        // For x = 1 a Multiply row gives its factor and a Divide row the reciprocal: 1 / 25.4 is
        // written 0.0393700787401575.
        EXPECT_EQ(expected.forOne, FormatNumberText(ApplyConversion(expected.code, 1.0), '.'));
    }
}

TEST(ConversionTable, FactorsAreTheExtendedValuesNearestToTheirText)
{
    for (const ConversionRow& row : ConversionTable()) {
        // The two temperature rows carry no factor text, so there is nothing to read back for
        // them.
        if (row.factorText.empty())
            continue;
        SCOPED_TRACE(row.caption);
        const auto nearest = reference::ReadExtended(std::string(row.factorText));
        // Must be an ASSERT: the next line dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(nearest.has_value());
        EXPECT_EQ(*nearest, row.factor.value);
    }
}

// Every row against MPFR: the exact result rounded to extended, then to double.
TEST(ApplyConversion, RandomValuesAreTheDoubleRoundingOfTheExtendedResult)
{
    // The fixed seed makes every run try the same inputs, so a failure can be repeated.
    std::mt19937_64 random(2347659);
    for (int i = 0; i < 4000; ++i) {
        // i % 8 picks the kind of input. At 0 the mask clears the exponent field, leaving a
        // subnormal or a zero; at 1 the raw bits stay, so any exponent can occur; the other six
        // keep sign and fraction and take an exponent field from 0x3c0 to 0x43f, which with the
        // bias of 1023 means magnitudes from 2^-63 to just below 2^65.
        std::uint64_t bits = random();
        // Mostly ordinary magnitudes; some subnormals and some near the top of the range.
        if (i % 8 == 0)
            bits &= 0x800fffffffffffffULL;
        else if (i % 8 != 1)
            bits = (bits & 0x800fffffffffffffULL) | ((0x3c0ULL + bits % 0x80) << 52);
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        // Raw bits with an exponent field of 0x7ff are an infinity or a NaN, which this test
        // leaves out.
        if (!std::isfinite(x))
            continue;
        for (const RowCase& row : kRows) {
            std::optional<double> expected;
            switch (row.operation) {
            case Op::Multiply:
                expected = reference::RowResult(x, reference::Op::Multiply, row.factorText);
                break;
            case Op::Divide:
                expected = reference::RowResult(x, reference::Op::Divide, row.factorText);
                break;
            case Op::FahrenheitToCelsius:
                expected = reference::FahrenheitToCelsius(x);
                break;
            case Op::CelsiusToFahrenheit:
                expected = reference::CelsiusToFahrenheit(x);
                break;
            }
            // An empty reference result stands for overflow. The throwing entry must then raise
            // EOverflow, and the other must return false and leave its output alone, which the 7.0
            // put there beforehand shows.
            if (!expected) {
                ASSERT_THROW(ApplyConversion(row.code, x), EOverflow)
                    << row.caption << " " << std::hexfloat << x;
                double untouched = 7.0;
                ASSERT_FALSE(TryApplyConversion(row.code, x, untouched)) << row.caption;
                ASSERT_EQ(7.0, untouched);
            } else {
                ASSERT_EQ(Bits(*expected), Bits(ApplyConversion(row.code, x)))
                    << row.caption << " " << std::hexfloat << x;
            }
        }
    }
}

TEST(ApplyConversion, DoubleRoundingShowsInTheFifteenDigits)
{
    // 23976.59 / 25.4 rounded once to double would be written ...473.
    EXPECT_EQ("943.960236220472", FormatNumberText(ApplyConversion(1, 23976.59), '.'));
    // The division here rounds once, to double, while the row's quotient is rounded to extended
    // first and that rounded value again to double. For this input the two ways end on different
    // doubles.
    EXPECT_NE(Bits(23976.59 / 25.4), Bits(ApplyConversion(1, 23976.59)));
}

struct TemperatureCase {
    ConversionCode code;
    double x;
    const char* expected;
};

// Worked for code 18 and x = 212: 212 - 32 = 180, 180 x 5 = 900, 900 / 9 = 100, with no rounding
// at any step.
TEST(ApplyConversion, TemperatureFormulas)
{
    const TemperatureCase cases[] = {
        {18, 0.0, "-17.7777777777778"},
        {19, 0.0, "32"},
        {18, 212.0, "100"},
        {19, 100.0, "212"},
        {18, -40.0, "-40"},
        {19, -40.0, "-40"},
        {18, 98.6, "37"},
        {19, 37.0, "98.6"},
    };
    for (const TemperatureCase& c : cases) {
        EXPECT_EQ(c.expected, FormatNumberText(ApplyConversion(c.code, c.x), '.'))
            << "code " << int{c.code} << " x " << c.x;
    }
    // Exact where the arithmetic is: no 5/9 or 1.8 folded in.
    EXPECT_EQ(100.0, ApplyConversion(18, 212.0));
    EXPECT_EQ(212.0, ApplyConversion(19, 100.0));
    // 32 - 32 cancels exactly, to +0 (an exact difference of zero is never -0), and 0 x 5
    // and 0 / 9 keep that sign.
    EXPECT_EQ(Bits(0.0), Bits(ApplyConversion(18, 32.0)));
}

TEST(ApplyConversion, ZeroConvertsToZeroInEveryFactorRow)
{
    for (const RowCase& row : kRows) {
        if (row.operation == Op::Multiply || row.operation == Op::Divide) {
            EXPECT_EQ(0.0, ApplyConversion(row.code, 0.0)) << row.caption;
        }
    }
}

TEST(ApplyConversion, CodesAbove23GiveXBackBitForBit)
{
    const double values[] = {0.1, -0.0, 0x1p-1074, -0x1.fffffffffffffp+1023, 123456789012345680.0};
    // The counter is an int so that it can pass 255 and end the loop; a byte-wide one would wrap
    // to 0.
    for (int code = 24; code <= 255; ++code) {
        for (const double x : values) {
            ASSERT_EQ(Bits(x), Bits(ApplyConversion(static_cast<ConversionCode>(code), x))) << code;
        }
    }
}

TEST(ApplyConversion, OverflowAtTheDoubleRoundingAndNotBefore)
{
    EXPECT_THROW(ApplyConversion(0, 1e308), EOverflow);
    EXPECT_THROW(ApplyConversion(19, 1e308), EOverflow);
    EXPECT_EQ("3.93700787401575E306", FormatNumberText(ApplyConversion(1, 1e308), '.'));
    // The value times 5 is about 5e308, beyond the largest double, yet the division by 9 brings it
    // back to 5.56e307. The conversion must therefore keep the intermediate in extended and check
    // only the final result.
    EXPECT_EQ("5.55555555555556E307", FormatNumberText(ApplyConversion(18, 1e308), '.'));
    // Just below 9.98718e307 "Cels to Farenheit" still fits.
    EXPECT_NO_THROW(ApplyConversion(19, 9.98718e307));
    EXPECT_THROW(ApplyConversion(19, 9.98719e307), EOverflow);
    // The product rounds in extended to within 2^970 below 2^1024, so only its rounding to
    // double overflows; the double below gives the largest double.
    EXPECT_THROW(ApplyConversion(0, 0x1.42850a142850ap+1019), EOverflow);
    EXPECT_EQ("1.79769313486232E308",
              FormatNumberText(ApplyConversion(0, 0x1.42850a1428509p+1019), '.'));
    // EXPECT_THROW would check the type alone; catching by hand lets the message be compared as
    // well. 745.7 x 1e306 is about 7.46e308, above the largest double.
    try {
        ApplyConversion(20, 1e306);
        FAIL() << "no overflow";
    } catch (const EOverflow& e) {
        EXPECT_STREQ("Floating point overflow", e.what());
    }
}

}  // namespace
