#include "conversion/decimal_separator.h"

#include <atomic>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {
std::atomic<char> gSeparator{'.'};
}  // namespace

void LoadDecimalSeparator()
{
    char separator = '.';
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) {
        // A radix of more than one byte (U+066B in ps_AF.UTF-8) cannot be the one-byte
        // separator; '.' stands in for it.
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0')
            separator = radix[0];
        freelocale(locale);
    }
    gSeparator.store(separator, std::memory_order_relaxed);
}

char DecimalSeparator() noexcept
{
    return gSeparator.load(std::memory_order_relaxed);
}
