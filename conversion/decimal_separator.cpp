#include "conversion/decimal_separator.h"

#include <atomic>
#include <bitset>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <string_view>

#include "base/escaped_text.h"

namespace {

std::atomic<char> gSeparator{'.'};

constexpr locale_t kNoLocale = static_cast<locale_t>(nullptr);

// The user's character classes; the C locale's when "" names none that is installed.
class UserCtype {
public:
    UserCtype() : locale_(newlocale(LC_CTYPE_MASK, "", kNoLocale))
    {
        if (locale_ == kNoLocale)
            locale_ = newlocale(LC_CTYPE_MASK, "C", kNoLocale);
    }
    ~UserCtype()
    {
        if (locale_ != kNoLocale)
            freelocale(locale_);
    }
    UserCtype(const UserCtype&) = delete;
    UserCtype& operator=(const UserCtype&) = delete;

    locale_t Get() const noexcept { return locale_; }

private:
    locale_t locale_;
};

std::string Quoted(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    return "'" + EscapedText(std::string_view(&c, 1)) + "'";
}

// What the byte is and why it cannot serve, as one text.
std::string Refusal(std::string_view what, std::string_view why = {})
{
    constexpr std::string_view kBelongsToNumbers =
        ": digits, e, E, +, -, space and control characters belong to numbers or to the "
        "line format";
    std::string text(what);
    text.append(why.empty() ? kBelongsToNumbers : why);
    return text;
}

std::string ControlCharacter(unsigned char byte)
{
    return Refusal("a control character (code " + std::to_string(byte) + ")");
}

// A byte from 0x80 on, as the codeset of `ctype` reads it alone.
std::optional<std::string> HighByteProblem(unsigned char byte, locale_t ctype)
{
    std::string codeset = "ASCII";
    wint_t wide = WEOF;
    if (ctype != kNoLocale) {
        codeset = EscapedText(nl_langinfo_l(CODESET, ctype));
        // mbrtowc reads the thread's locale; the thread's own comes back at once.
        const locale_t previous = uselocale(ctype);
        const char c = static_cast<char>(byte);
        std::mbstate_t state{};
        wchar_t character = 0;
        if (std::mbrtowc(&character, &c, 1, &state) == 1)
            wide = static_cast<wint_t>(character);
        const bool control = wide != WEOF && (std::iswcntrl(wide) || !std::iswprint(wide));
        uselocale(previous);
        if (control)
            return ControlCharacter(byte);
    }
    if (wide == WEOF) {
        return Refusal(Quoted(byte), ": in the codeset " + codeset
                                         + " of the locale that byte is no character of its own");
    }
    return std::nullopt;
}

std::optional<std::string> Problem(char separator, locale_t ctype)
{
    const auto c = static_cast<unsigned char>(separator);
    if ((c >= '0' && c <= '9') || c == 'e' || c == 'E' || c == '+' || c == '-')
        return Refusal(Quoted(c));
    if (c == ' ')
        return Refusal("a space");
    if (c < 32 || c == 127)
        return ControlCharacter(c);
    if (c >= 0x80)
        return HighByteProblem(c, ctype);
    return std::nullopt;
}

// The radix bytes refused so far, each noted once.
std::bitset<256> gNoted;

}  // namespace

std::optional<std::string> SeparatorProblem(char separator)
{
    const UserCtype ctype;
    return Problem(separator, ctype.Get());
}

std::optional<std::string> LoadDecimalSeparator()
{
    char separator = '.';
    std::optional<std::string> note;
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", kNoLocale);
    if (locale != kNoLocale) {
        // A radix of more than one byte (U+066B in ps_AF.UTF-8) cannot be the one-byte
        // separator; '.' stands in for it.
        const char* radix = nl_langinfo_l(RADIXCHAR, locale);
        if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') {
            // A digit as separator would read 25.4 as 2514: the radix passes the check an
            // option's separator passes, judged by the codeset the user's text is in.
            const UserCtype ctype;
            if (const std::optional<std::string> problem = Problem(radix[0], ctype.Get())) {
                const auto byte = static_cast<unsigned char>(radix[0]);
                if (!gNoted.test(byte)) {
                    gNoted.set(byte);
                    note = "the locale's decimal point is not used and '.' serves instead: the "
                           "separator cannot be "
                           + *problem;
                }
            } else {
                separator = radix[0];
            }
        }
        freelocale(locale);
    }
    gSeparator.store(separator, std::memory_order_relaxed);
    return note;
}

char DecimalSeparator() noexcept
{
    return gSeparator.load(std::memory_order_relaxed);
}
