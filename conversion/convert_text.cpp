#include "conversion/convert_text.h"

#include "base/exception.h"
#include "conversion/fp_environment.h"
#include "conversion/number_text.h"
#include "conversion/rounding.h"

namespace {

// Kept out of line so that none of its arithmetic can be scheduled outside the guard.
[[gnu::noinline]] ConvertResult Convert(char* out, std::string_view fieldText, ConversionCode code,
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
#ifndef ORVANE_FP_GUARD_OFF  // only in the build that counts what the guard costs
    // Reading included: the C library's correctly rounded reading follows the x87
    // rounding mode, and traps on its overflow or underflow where they are unmasked.
    if (FloatingPointGuard::Needed()) [[unlikely]] {
        const FloatingPointGuard guard;
        return Convert(out, fieldText, code, separator);
    }
#endif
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
