
#include "base/exception.h"

#include "tests/reference/x87_core.h"

namespace x87 {

namespace {

ConvertResult Convert(char* out, std::string_view fieldText, ConversionCode code,
                      char separator) noexcept
{
    // A blank text reads as "0". It is looked for only where reading failed: no blank text
    // reads as anything but +0 (a number needs a digit or the separator, and a separator
    // that is blank alone reads as 0), so a number is not scanned twice.
    long double read = 0;
    if (ReadNumberText(fieldText, separator, read) == ReadStatus::NotANumber) {
        if (!IsBlankText(fieldText))
            return {out, ConvertStatus::BadInput};
        read = 0.0L;
    }
    // The read value is rounded to double before the code is looked at, so a value beyond
    // the double range fails under every code.
    if (!FitsInDouble(read))
        return {out, ConvertStatus::Overflow};
    double result = 0;
    if (!TryApplyConversion(code, static_cast<double>(read), result))
        return {out, ConvertStatus::Overflow};
    return {FormatNumberTextTo(out, result, separator), ConvertStatus::Converted};
}

}  // namespace

ConvertResult TryConvertTextTo(char* out, std::string_view fieldText, ConversionCode code,
                               char separator) noexcept
{
    return Convert(out, fieldText, code, separator);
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

}  // namespace x87
