#include "conversion/convert_text.h"

#include "conversion/number_text.h"
#include "conversion/rounding.h"

char* ConvertTextTo(char* out, std::string_view fieldText, ConversionCode code, char separator)
{
    if (IsBlankText(fieldText))
        fieldText = "0";
    // The read value is rounded to double before the code is looked at, so a value beyond
    // the double range fails under every code.
    const double value = RoundToDouble(ParseNumberText(fieldText, separator));
    return FormatNumberTextTo(out, ApplyConversion(code, value), separator);
}

std::string ConvertText(std::string_view fieldText, ConversionCode code, char separator)
{
    char buffer[kMaxNumberTextLength];
    char* const end = ConvertTextTo(buffer, fieldText, code, separator);
    return std::string(buffer, end);
}
