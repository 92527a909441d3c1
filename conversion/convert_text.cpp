#include "conversion/convert_text.h"

#include "base/exception.h"
#include "conversion/number_text.h"

ConvertResult TryConvertTextTo(char* out, std::string_view fieldText, ConversionCode code,
                               char separator) noexcept
{
    // A blank text reads as "0". It is looked for only where reading failed: no blank text
    // reads as anything but +0 (a number needs a digit or the separator, and a separator
    // that is blank alone reads as 0), so a number is not scanned twice.
    Extended read;
    if (ReadNumberText(fieldText, separator, read) == ReadStatus::NotANumber) {
        if (!IsBlankText(fieldText))
            return {out, ConvertStatus::BadInput};
        read = Extended{};
    }
    // The read value is rounded to double before the code is looked at, so a value beyond
    // the double range fails under every code.
    Extended x;
    double result = 0;
    if (!TryRoundToDoublePrecision(read, x) || !TryApplyConversion(code, x, result))
        return {out, ConvertStatus::Overflow};
    return {FormatNumberTextTo(out, result, separator), ConvertStatus::Converted};
}

char* ConvertTextTo(char* out, std::string_view fieldText, ConversionCode code, char separator)
{
    const ConvertResult result = TryConvertTextTo(out, fieldText, code, separator);
    switch (result.status) {
    case ConvertStatus::Converted:
        break;
    case ConvertStatus::BadInput:
        // A blank text never gets here ("0" always reads), so this is the text read.
        ThrowNotANumber(fieldText);
    case ConvertStatus::Overflow:
        throw EOverflow();
    }
    return result.ptr;
}

std::string ConvertText(std::string_view fieldText, ConversionCode code, char separator)
{
    char buffer[kMaxNumberTextLength];
    char* const end = ConvertTextTo(buffer, fieldText, code, separator);
    return std::string(buffer, end);
}
