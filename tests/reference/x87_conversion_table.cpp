
#include "base/exception.h"

#include "tests/reference/x87_core.h"

namespace x87 {

namespace {

using Op = ConversionOperation;

// The factors are long double literals, which the compiler rounds to the nearest extended
// value. The rounded factors stay as the table gives them: the UK gallon is 4.5359237, ten
// pounds of water taken at a kilogram a litre, not the defined 4.54609.
constexpr std::array<ConversionRow, kConversionCount> kRows = {{
    {0, "in to mm", "inches to millimetres", Op::Multiply, "25.4", 25.4L},
    {1, "mm to in", "millimetres to inches", Op::Divide, "25.4", 25.4L},
    {2, "yd to m", "yards to metres", Op::Multiply, "0.9144", 0.9144L},
    {3, "m to yd", "metres to yards", Op::Divide, "0.9144", 0.9144L},
    {4, "mile to km", "miles to kilometres", Op::Multiply, "1.60934", 1.60934L},
    {5, "km to mile", "kilometres to miles", Op::Divide, "1.60934", 1.60934L},
    // This pair runs the other way round: the even code divides.
    {6, "acre to ha", "acres to hectares", Op::Divide, "2.47", 2.47L},
    {7, "ha to acre", "hectares to acres", Op::Multiply, "2.47", 2.47L},
    {8, "oz to g", "ounces to grams", Op::Multiply, "28.349523", 28.349523L},
    {9, "g to oz", "grams to ounces", Op::Divide, "28.349523", 28.349523L},
    {10, "lb to kg", "pounds to kilograms", Op::Multiply, "0.45359237", 0.45359237L},
    {11, "kg to lb", "kilograms to pounds", Op::Divide, "0.45359237", 0.45359237L},
    {12, "stone to kg", "stones to kilograms", Op::Multiply, "6.35029", 6.35029L},
    {13, "kg to stone", "kilograms to stones", Op::Divide, "6.35029", 6.35029L},
    {14, "UK gal to l", "UK gallons to litres", Op::Multiply, "4.5359237", 4.5359237L},
    {15, "l to UK gal", "litres to UK gallons", Op::Divide, "4.5359237", 4.5359237L},
    {16, "US gal to l", "US gallons to litres", Op::Multiply, "3.787878", 3.787878L},
    {17, "l to US gal", "litres to US gallons", Op::Divide, "3.787878", 3.787878L},
    {18, "Farenheit to Cels", "degrees Fahrenheit to degrees Celsius", Op::FahrenheitToCelsius, "",
     0.0L},
    {19, "Cels to Farenheit", "degrees Celsius to degrees Fahrenheit", Op::CelsiusToFahrenheit, "",
     0.0L},
    {20, "Hp to W", "horsepower to watts", Op::Multiply, "745.7", 745.7L},
    {21, "W to HP", "watts to horsepower", Op::Divide, "745.7", 745.7L},
    {22, "cal to J", "calories to joules", Op::Multiply, "4.185", 4.185L},
    {23, "J to cal", "joules to calories", Op::Divide, "4.185", 4.185L},
}};

}  // namespace

const std::array<ConversionRow, kConversionCount>& ConversionTable() noexcept
{
    return kRows;
}

bool TryApplyConversion(ConversionCode code, double x, double& result) noexcept
{
    if (code >= kConversionCount) {
        result = x;
        return true;
    }
    const ConversionRow& row = kRows[code];
    const long double v = x;
    long double extended = 0.0L;
    switch (row.operation) {
    case Op::Multiply:
        extended = v * row.factor;
        break;
    case Op::Divide:
        extended = v / row.factor;
        break;
    case Op::FahrenheitToCelsius: {
        // Subtract, times 5, over 9: each step rounded to extended, no folded 5/9.
        const long double t1 = v - 32.0L;
        const long double t2 = t1 * 5.0L;
        extended = t2 / 9.0L;
        break;
    }
    case Op::CelsiusToFahrenheit: {
        const long double t1 = v * 9.0L;
        const long double t2 = t1 / 5.0L;
        extended = t2 + 32.0L;
        break;
    }
    }
    // Two roundings, extended then double; the second one is part of the result.
    if (!FitsInDouble(extended))
        return false;
    result = static_cast<double>(extended);
    return true;
}

double ApplyConversion(ConversionCode code, double x)
{
    double result = 0;
    if (!TryApplyConversion(code, x, result))
        throw EOverflow();
    return result;
}

}  // namespace x87
