/*
 * Finds text blank, even when empty, unless some byte exceeds 32.
 */
#include "conversion/number_grammar.h"

#include "conversion/number_text.h"

bool IsBlankText(std::string_view text) noexcept
{
    for (const char c : text) {
        // Without the cast, bytes from 0x80 would pass as blank where char is signed.
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}
