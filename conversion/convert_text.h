#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/conversion_table.h"

// The three outcomes of one conversion command.
enum class ConvertStatus : std::uint8_t { Converted, BadInput, Overflow };

// In the manner of std::from_chars_result: where the written text ends, and how the
// command ended. Only Converted writes anything; otherwise ptr is where writing would
// have begun.
struct ConvertResult {
    char* ptr;
    ConvertStatus status;
};

// One conversion command without exceptions, for callers to whom a text that is not a
// number, or a value beyond the double range, is an ordinary answer: a blank text reads
// as "0"; the text is read, rounded to double, converted by `code` and written to `out`
// (room for kMaxNumberTextLength characters). BadInput where the text is not a number;
// Overflow where the read value or the result is beyond the double range. Reads and
// computes in extended precision, rounding to nearest, in integer arithmetic: no
// floating-point state of the process is read, changed or raised.
ConvertResult TryConvertTextTo(char* out, std::string_view fieldText, ConversionCode code,
                               char separator) noexcept;

// The same command for callers that treat the failures as errors: throws the
// EConvertError of ParseNumberText for bad input and EOverflow for an overflow.
std::string ConvertText(std::string_view fieldText, ConversionCode code, char separator);

// The same text written to `out` (room for kMaxNumberTextLength characters); returns
// the end of what was written. Throws as ConvertText does.
char* ConvertTextTo(char* out, std::string_view fieldText, ConversionCode code, char separator);
