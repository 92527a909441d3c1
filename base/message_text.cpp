#include "base/message_text.h"

std::string MessageWithFullStop(std::string_view message)
{
    std::string text(message);
    // Compared as a byte code, so a multi-byte UTF-8 ending (lead byte >= 0xC2) gets one.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string MessageEndingInFullStop(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}
