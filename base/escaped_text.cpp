/*
 * Turns arbitrary bytes into printable ASCII, byte by byte; the returning form reserves the
 * input's length, then delegates to the appending one.
 */
#include "base/escaped_text.h"

std::string EscapedText(std::string_view input)
{
    std::string escaped;
    escaped.reserve(input.size());
    AppendEscapedText(escaped, input);
    return escaped;
}

void AppendEscapedText(std::string& to, std::string_view input)
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    for (const char c : input) {
        // Where char is signed, 0xC3 would be negative and its shift would index before
        // kHexDigits.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            to += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7e) {
            to += c;
        } else if (c == '\x1b') {
            to += "\\e";
        } else if (c == '\a') {
            to += "\\a";
        } else if (c == '\t') {
            to += "\\t";
        } else {
            to += "\\x";
            to += kHexDigits[byte >> 4];
            to += kHexDigits[byte & 0xf];
        }
    }
}
