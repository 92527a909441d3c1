#include "conversion/conversion_table.h"

#include "base/exception.h"

namespace {

using Op = ConversionOperation;

// significand x 2^exponent, positive and normal, with its reciprocal for dividing.
consteval Divisor Factor(std::uint64_t significand, std::int32_t exponent)
{
    return MakeDivisor({significand, exponent, false});
}

// The factors are the extended values nearest to their texts (a test checks each against
// MPFR). The rounded factors stay as the table gives them: the UK gallon is 4.5359237, ten
// pounds of water taken at a kilogram a litre, not the defined 4.54609.
constexpr std::array<ConversionRow, kConversionCount> kRows = {{
    {0, "in to mm", Op::Multiply, "25.4", Factor(0xcb33333333333333, -59)},
    {1, "mm to in", Op::Divide, "25.4", Factor(0xcb33333333333333, -59)},
    {2, "yd to m", Op::Multiply, "0.9144", Factor(0xea161e4f765fd8ae, -64)},
    {3, "m to yd", Op::Divide, "0.9144", Factor(0xea161e4f765fd8ae, -64)},
    {4, "mile to km", Op::Multiply, "1.60934", Factor(0xcdfeda6612839043, -63)},
    {5, "km to mile", Op::Divide, "1.60934", Factor(0xcdfeda6612839043, -63)},
    // This pair runs the other way round: the even code divides.
    {6, "acre to ha", Op::Divide, "2.47", Factor(0x9e147ae147ae147b, -62)},
    {7, "ha to acre", Op::Multiply, "2.47", Factor(0x9e147ae147ae147b, -62)},
    {8, "oz to g", Op::Multiply, "28.349523", Factor(0xe2cbd2b6f19934f0, -59)},
    {9, "g to oz", Op::Divide, "28.349523", Factor(0xe2cbd2b6f19934f0, -59)},
    {10, "lb to kg", Op::Multiply, "0.45359237", Factor(0xe83d4255baf284c2, -65)},
    {11, "kg to lb", Op::Divide, "0.45359237", Factor(0xe83d4255baf284c2, -65)},
    {12, "stone to kg", Op::Multiply, "6.35029", Factor(0xcb35935fc3b4f616, -61)},
    {13, "kg to stone", Op::Divide, "6.35029", Factor(0xcb35935fc3b4f616, -61)},
    {14, "UK gal to l", Op::Multiply, "4.5359237", Factor(0x9126497594d792f9, -61)},
    {15, "l to UK gal", Op::Divide, "4.5359237", Factor(0x9126497594d792f9, -61)},
    {16, "US gal to l", Op::Multiply, "3.787878", Factor(0xf26c97d8cf398e97, -62)},
    {17, "l to US gal", Op::Divide, "3.787878", Factor(0xf26c97d8cf398e97, -62)},
    {18, "Farenheit to Cels", Op::FahrenheitToCelsius, "", {}},
    {19, "Cels to Farenheit", Op::CelsiusToFahrenheit, "", {}},
    {20, "Hp to W", Op::Multiply, "745.7", Factor(0xba6ccccccccccccd, -54)},
    {21, "W to HP", Op::Divide, "745.7", Factor(0xba6ccccccccccccd, -54)},
    {22, "cal to J", Op::Multiply, "4.185", Factor(0x85eb851eb851eb85, -61)},
    {23, "J to cal", Op::Divide, "4.185", Factor(0x85eb851eb851eb85, -61)},
}};

constexpr Divisor kFive = Factor(0xa000000000000000, -61);
constexpr Divisor kNine = Factor(0x9000000000000000, -60);
constexpr Extended kPlus32 = {0x8000000000000000, -58, false};
constexpr Extended kMinus32 = {0x8000000000000000, -58, true};

}  // namespace

const std::array<ConversionRow, kConversionCount>& ConversionTable() noexcept
{
    return kRows;
}

bool TryApplyConversion(ConversionCode code, Extended v, double& result) noexcept
{
    if (code >= kConversionCount)
        return TryRoundToDouble(v, result);  // exact: v is a double's value
    const ConversionRow& row = kRows[code];
    Extended extended;
    switch (row.operation) {
    case Op::Multiply:
        extended = Multiply(v, row.factor.value);
        break;
    case Op::Divide:
        extended = Divide(v, row.factor);
        break;
    case Op::FahrenheitToCelsius:
        // Subtract, times 5, over 9: each step rounded to extended, no folded 5/9.
        extended = Divide(Multiply(Add(v, kMinus32), kFive.value), kNine);
        break;
    case Op::CelsiusToFahrenheit:
        extended = Add(Divide(Multiply(v, kNine.value), kFive), kPlus32);
        break;
    }
    // Two roundings, extended then double; the second one is part of the result.
    return TryRoundToDouble(extended, result);
}

bool TryApplyConversion(ConversionCode code, double x, double& result) noexcept
{
    return TryApplyConversion(code, ExtendedFromDouble(x), result);
}

double ApplyConversion(ConversionCode code, double x)
{
    double result = 0;
    if (!TryApplyConversion(code, x, result))
        throw EOverflow();
    return result;
}
