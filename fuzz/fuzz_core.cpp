// libFuzzer target for reading and the conversion command. The first byte chooses the
// conversion code (low five bits, so codes above 23 come up too) and the separator (top
// bit: ','); the rest is the field text.
//
// What is read is compared with an independent reading: the text's form taken apart here
// by the rules as written, and its value M x 10^k rounded once to extended by MPFR; the
// double it stands for is written and compared with a text built from MPFR's 18 digits.
// So a wrong value or a wrong digit is found, not only a crash. The throwing and the non-throwing
// entries must agree on every text.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/exception.h"
#include "conversion/convert_text.h"
#include "conversion/number_text.h"
#include "tests/conversion/mpfr_reference.h"

namespace {

// Any property broken is a crash the fuzzer keeps.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The double a value rounds to, by MPFR; nullopt beyond the double range.
std::optional<double> AsDouble(const Extended& value)
{
    return reference::ExtendedToDouble(value);
}

// The parts of a text of number form: sign, the digits of M (separator left out) and k.
struct Form {
    bool negative = false;
    std::string digits;
    long k = 0;
};

// The form by the rules: spaces, a sign, integer digits, the separator and fraction
// digits (at least one digit or the separator), an exponent letter with an optional sign
// and digits that stop right after the one with which X reaches 500, spaces, nothing else.
std::optional<Form> FormOf(std::string_view text, char separator)
{
    const auto digitsAt = [&](std::size_t from) {
        const std::size_t stop = text.find_first_not_of("0123456789", from);
        return stop == std::string_view::npos ? text.size() : stop;
    };
    Form form;
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;  // empty, or spaces alone
    if (text[i] == '+' || text[i] == '-')
        form.negative = text[i++] == '-';
    std::size_t stop = digitsAt(i);
    form.digits = text.substr(i, stop - i);
    i = stop;
    long fraction = 0;
    bool sawSeparator = false;
    if (i < text.size() && text[i] == separator) {
        sawSeparator = true;
        stop = digitsAt(++i);
        form.digits += text.substr(i, stop - i);
        fraction = static_cast<long>(stop - i);
        i = stop;
    }
    if (form.digits.empty() && !sawSeparator)
        return std::nullopt;
    long x = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && x < 500; ++i)
            x = x * 10 + (text[i] - '0');
        if (negativeExponent)
            x = -x;
    }
    i = std::min(text.find_first_not_of(' ', i), text.size());
    if (i != text.size())
        return std::nullopt;
    form.k = x - fraction;
    return form;
}

// The value of a text by the reference, nullopt where it is not a number.
std::optional<Extended> ReferenceRead(std::string_view text, char separator)
{
    std::optional<Form> form = FormOf(text, separator);
    if (!form)
        return std::nullopt;
    const std::size_t first = form->digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Extended{0, Extended::kSubnormalExponent, form->negative};
    const std::string m = form->digits.substr(first);
    // M alone beyond the extended range is not a number, whatever k is.
    if (reference::ExceedsLargestExtended(m))
        return std::nullopt;
    std::optional<Extended> value = reference::ReadExtended(m + "e" + std::to_string(form->k));
    if (value)
        value->negative = form->negative;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto code = static_cast<ConversionCode>(data[0] & 0x1f);
    const char separator = (data[0] & 0x80) != 0 ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Reading: both entries against the reference, bit for bit.
    const std::optional<Extended> expected = ReferenceRead(text, separator);
    Extended read;
    const bool accepted = ReadNumberText(text, separator, read) == ReadStatus::Number;
    Require(accepted == expected.has_value());
    if (accepted) {
        Require(*expected == read);
        Require(read == ParseNumberText(text, separator));
        // Writing: the double the text stands for, against the text MPFR's digits give.
        const std::optional<double> v = AsDouble(read);
        double rounded = 0;
        Require(v.has_value() == TryRoundToDouble(read, rounded));
        if (v) {
            Require(std::memcmp(&*v, &rounded, sizeof rounded) == 0);
            Require(FormatNumberText(*v, separator) == reference::WrittenText(*v, separator));
        }
    } else {
        try {
            ParseNumberText(text, separator);
            Require(false);
        } catch (const EConvertError&) {
        }
    }

    // The command: the status entry, then the throwing one, which must agree with it.
    char out[kMaxNumberTextLength];
    const ConvertResult result = TryConvertTextTo(out, text, code, separator);
    const bool blank = IsBlankText(text);
    switch (result.status) {
    case ConvertStatus::Converted: {
        // Converted: the text was blank or a number, and the result is a number again.
        Require(accepted || blank);
        const std::string_view written(out, static_cast<std::size_t>(result.ptr - out));
        Require(!written.empty() && written.size() <= kMaxNumberTextLength);
        char thrown[kMaxNumberTextLength];
        const char* const thrownEnd = ConvertTextTo(thrown, text, code, separator);
        Require(std::string_view(thrown, static_cast<std::size_t>(thrownEnd - thrown)) == written);
        Extended back;
        Require(ReadNumberText(written, separator, back) == ReadStatus::Number);
        // Fifteen digits survive a round trip through double unchanged, except the largest
        // doubles, whose 15-digit text lies beyond the double range.
        if (AsDouble(back)) {
            char again[kMaxNumberTextLength];
            const ConvertResult second = TryConvertTextTo(again, written, 24, separator);
            Require(second.status == ConvertStatus::Converted);
            Require(std::string_view(again, static_cast<std::size_t>(second.ptr - again))
                    == written);
        }
        break;
    }
    case ConvertStatus::BadInput:
        Require(!accepted && !blank && result.ptr == out);
        try {
            ConvertTextTo(out, text, code, separator);
            Require(false);
        } catch (const EConvertError&) {
        }
        break;
    case ConvertStatus::Overflow:
        // Blank texts read as 0, which never overflows; a read value beyond the double
        // range overflows under every code.
        Require(accepted && result.ptr == out);
        if (code >= 24)
            Require(!AsDouble(read));
        try {
            ConvertTextTo(out, text, code, separator);
            Require(false);
        } catch (const EOverflow&) {
        }
        break;
    }
    if (accepted && !AsDouble(read))
        Require(result.status == ConvertStatus::Overflow);
    return 0;
}
