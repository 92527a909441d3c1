/*
 * Supplies the spoken wording for the conversions from one constant table whose index is the
 * conversion code. A compile-time check ties each row to its position, so the lookups index
 * directly instead of searching. Button descriptions draw on the direction column, result
 * announcements on one of the two unit columns.
 */
#include "ui/reader_words.h"

#include <cstddef>

namespace {

// Row order matters. A row missing at the end would be zero-filled, and its code 0 would fail the
// check below.
constexpr std::array<ReaderWords, kConversionCount> kWords = {{
    {0, "inches to millimetres", "millimetre", "millimetres"},
    {1, "millimetres to inches", "inch", "inches"},
    {2, "yards to metres", "metre", "metres"},
    {3, "metres to yards", "yard", "yards"},
    {4, "miles to kilometres", "kilometre", "kilometres"},
    {5, "kilometres to miles", "mile", "miles"},
    {6, "acres to hectares", "hectare", "hectares"},
    {7, "hectares to acres", "acre", "acres"},
    {8, "ounces to grams", "gram", "grams"},
    {9, "grams to ounces", "ounce", "ounces"},
    {10, "pounds to kilograms", "kilogram", "kilograms"},
    {11, "kilograms to pounds", "pound", "pounds"},
    {12, "stones to kilograms", "kilogram", "kilograms"},
    {13, "kilograms to stones", "stone", "stone"},
    {14, "UK gallons to litres", "litre", "litres"},
    {15, "litres to UK gallons", "UK gallon", "UK gallons"},
    {16, "US gallons to litres", "litre", "litres"},
    {17, "litres to US gallons", "US gallon", "US gallons"},
    {18, "degrees Fahrenheit to degrees Celsius", "degree Celsius", "degrees Celsius"},
    {19, "degrees Celsius to degrees Fahrenheit", "degree Fahrenheit", "degrees Fahrenheit"},
    {20, "horsepower to watts", "watt", "watts"},
    {21, "watts to horsepower", "horsepower", "horsepower"},
    {22, "calories to joules", "joule", "joules"},
    {23, "joules to calories", "calorie", "calories"},
}};

constexpr bool KeyedByCode()
{
    for (std::size_t i = 0; i < kWords.size(); ++i)
        if (kWords[i].code != i)
            return false;
    return true;
}
static_assert(KeyedByCode(), "each row stands at the index of its code");

// The length is passed explicitly because a string_view need not end in a null character.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

const std::array<ReaderWords, kConversionCount>& ConversionWords() noexcept
{
    return kWords;
}

QString ButtonDescription(ConversionCode code)
{
    // at() throws std::out_of_range for a code beyond the table, whereas ResultAnnouncement
    // tolerates one.
    return QStringLiteral("Converts %1.").arg(Latin1(kWords.at(code).description));
}

QString ResultAnnouncement(const QString& text, ConversionCode code)
{
    if (code >= kConversionCount)
        return text;
    const ReaderWords& words = kWords[code];
    // The text is compared, not its value: with code 15, "1" gives "1 UK gallon" but "1.0" gives
    // "1.0 UK gallons".
    const bool one = text == QLatin1String("1") || text == QLatin1String("-1");
    return text + QLatin1Char(' ') + Latin1(one ? words.unit : words.units);
}
