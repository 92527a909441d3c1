#include "app/convert/line_format.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/escaped_text.h"
#include "conversion/convert_text.h"

namespace {

// ASCII letters alone: a locale's own case rules (a Turkish dotless i) must not decide
// whether a caption matches.
char AsciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// The number spelt by the digits at the start of `text` and how many there are; reading
// stops at the first other byte, or as soon as the number passes 255 (before unsigned
// could wrap), with `value` then above 255.
struct LeadingNumber {
    unsigned value = 0;
    std::size_t digits = 0;
};

LeadingNumber ReadLeadingNumber(std::string_view text) noexcept
{
    LeadingNumber number;
    for (; number.digits < text.size() && IsDigit(text[number.digits]); ++number.digits) {
        number.value = number.value * 10 + static_cast<unsigned>(text[number.digits] - '0');
        if (number.value > 255)
            break;
    }
    return number;
}

std::string_view OperationText(ConversionOperation operation)
{
    switch (operation) {
    case ConversionOperation::Multiply:
        return "multiply";
    case ConversionOperation::Divide:
        return "divide";
    case ConversionOperation::FahrenheitToCelsius:
        return "(x - 32) * 5 / 9";
    case ConversionOperation::CelsiusToFahrenheit:
        return "x * 9 / 5 + 32";
    }
    return "?";
}

// WhyNotACode's reason appended to `to`: the code escaped into the answer itself, no more
// of it than kMaxQuotedCodeLength bytes.
void AppendWhyNotACode(std::string& to, std::string_view text)
{
    const std::string_view quoted = text.substr(0, kMaxQuotedCodeLength);
    const std::string cut = quoted.size() == text.size()
                                ? std::string()
                                : " (the first " + std::to_string(quoted.size()) + " of its "
                                      + std::to_string(text.size()) + " bytes)";
    const bool allDigits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (allDigits) {
        to += "conversion code ";
        to += quoted;
        to += cut;
        to += " is out of range 0..255";
        return;
    }
    to += "unknown conversion code '";
    AppendEscapedText(to, quoted);
    to += '\'';
    to += cut;
}

}  // namespace

// No two captions differ in case alone, so a caption in any case names one row.
std::optional<ConversionCode> ParseCode(std::string_view text) noexcept
{
    if (!text.empty() && IsDigit(text.front())) {
        const LeadingNumber number = ReadLeadingNumber(text);
        if (number.digits != text.size() || number.value > 255)
            return std::nullopt;
        return static_cast<ConversionCode>(number.value);
    }
    for (const ConversionRow& row : ConversionTable()) {
        if (EqualIgnoringAsciiCase(row.caption, text))
            return row.code;
    }
    return std::nullopt;
}

std::string WhyNotACode(std::string_view text)
{
    std::string reason;
    AppendWhyNotACode(reason, text);
    return reason;
}

std::string_view WithoutCarriageReturn(std::string_view line) noexcept
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::optional<CodedLine> SplitLine(std::string_view line) noexcept
{
    // The usual line, a number and the tab, read in one pass: a search for the tab and a
    // second reading of the code would cost some 40 instructions a line more (callgrind).
    const LeadingNumber number = ReadLeadingNumber(line);
    if (number.digits > 0 && number.digits < line.size() && line[number.digits] == '\t'
        && number.value <= 255)
        return CodedLine{static_cast<ConversionCode>(number.value), line.substr(number.digits + 1)};
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return std::nullopt;
    const std::optional<ConversionCode> code = ParseCode(line.substr(0, tab));
    if (!code)
        return std::nullopt;
    return CodedLine{*code, line.substr(tab + 1)};
}

std::string MalformedLineError(std::string_view line, std::uint64_t lineNumber)
{
    std::string answer = "error\tline " + std::to_string(lineNumber) + ": ";
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        answer += "no tab between code and text";
    else
        AppendWhyNotACode(answer, line.substr(0, tab));
    return answer;
}

char* WriteAnswer(char* to, std::string_view text, ConversionCode code, char separator) noexcept
{
    // The number is written in place after the room of "ok<TAB>"; a failed conversion
    // costs what a converted one costs.
    constexpr std::string_view kOk = "ok\t";
    constexpr std::string_view kBadInput = "bad-input";
    constexpr std::string_view kOverflow = "overflow";
    const ConvertResult result = TryConvertTextTo(to + kOk.size(), text, code, separator);
    char* end = result.ptr;
    switch (result.status) {
    case ConvertStatus::Converted:
        std::memcpy(to, kOk.data(), kOk.size());
        break;
    case ConvertStatus::BadInput:
        end = std::copy(kBadInput.begin(), kBadInput.end(), to);
        break;
    case ConvertStatus::Overflow:
        end = std::copy(kOverflow.begin(), kOverflow.end(), to);
        break;
    }
    *end++ = '\n';
    return end;
}

std::string TableListing()
{
    std::string text;
    for (const ConversionRow& row : ConversionTable()) {
        text += std::to_string(row.code);
        text += '\t';
        text += row.caption;
        text += '\t';
        text += OperationText(row.operation);
        text += '\t';
        text += row.factorText;
        text += '\n';
    }
    return text;
}
