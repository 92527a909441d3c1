#pragma once

#include <string>
#include <string_view>

#include "conversion/conversion_table.h"

// One conversion command: a blank text reads as "0"; the text is read, rounded to
// double, converted by `code` and written back. Lets EConvertError from reading pass;
// throws EOverflow when the read value or the result is beyond the double range.
std::string ConvertText(std::string_view fieldText, ConversionCode code, char separator);

// The same text written to `out` (room for kMaxNumberTextLength characters); returns
// the end of what was written.
char* ConvertTextTo(char* out, std::string_view fieldText, ConversionCode code, char separator);
