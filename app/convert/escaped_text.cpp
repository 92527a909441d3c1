/*
 * Builds the escaped copy in one pass, each byte taking the first branch that fits it.
 */
#include "app/convert/escaped_text.h"

std::string EscapedText(std::string_view input)
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(input.size());
    for (const char c : input) {
        // Unsigned, since a negative char shifted right would index before kHexDigits; 0xc3 gives
        // 'c', then '3'.
        const auto byte = static_cast<unsigned char>(c);
        // Tested before the printable range, which would copy a backslash (0x5c) bare.
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7e) {
            escaped += c;
        } else if (c == '\x1b') {
            escaped += "\\e";
        } else if (c == '\a') {
            escaped += "\\a";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            escaped += "\\x";
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0xf];
        }
    }
    return escaped;
}
