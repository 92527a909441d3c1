#pragma once

// The number grammar: what text is a number, and its parts, the sign, the digit string M
// and the exponent X; the value is M x 10^k with k = X minus the fraction's digit count.
// Each rule is one named case below, with why it is there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ascii.h"

// Where the digits of M lie in the text: an integer part and a fraction part, split by
// the separator.
struct DigitRuns {
    std::string_view integer;
    std::string_view fraction;

    std::size_t size() const noexcept { return integer.size() + fraction.size(); }
    char operator[](std::size_t i) const noexcept
    {
        return i < integer.size() ? integer[i] : fraction[i - integer.size()];
    }
};

// A short M has at most this many digits, so that it is below 2^64. Saves only time at
// this bound: a shorter one sends more texts down the long path, to the same values.
inline constexpr std::size_t kShortDigits = 19;

// The exponent stops right after the digit with which it reaches this.
inline constexpr int kExponentStop = 500;

struct NumberParts {
    bool negative = false;
    DigitRuns digits;
    int exponent = 0;  // X, -4999 .. 4999
    // The value of M's first kShortDigits digits, leading zeros included: M itself where
    // M has no more digits than that.
    std::uint64_t leading = 0;

    std::int64_t k() const noexcept
    {
        return static_cast<std::int64_t>(exponent)
               - static_cast<std::int64_t>(digits.fraction.size());
    }
};

namespace number_grammar_detail {

// Digits from p on, checked, and the first `room` of them accumulated into m in the same
// pass; returns the first character that is not a digit. A digit past M's first 19 can
// change the value only through the long path, which reads the text again, so it is only
// checked.
[[gnu::always_inline]] inline const char*
AccumulateDigits(const char* p, const char* const end, std::uint64_t& m, std::size_t& room) noexcept
{
    const char* const begin = p;
    const char* const stop = p + std::min(room, static_cast<std::size_t>(end - p));
    while (p != stop) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (d > 9)
            break;
        m = m * 10 + d;
        ++p;
    }
    // Saves only time: M is used only where it has at most 19 digits, and the digits of a
    // longer M past the room are checked without being multiplied in.
    room -= static_cast<std::size_t>(p - begin);
    while (p != end && IsDigit(*p))
        ++p;
    return p;
}

}  // namespace number_grammar_detail

// The parts of `text` with `separator` as the only decimal separator; false where the
// text is not a number. Inline: it is the first half of every reading, and M is
// accumulated in the pass that checks its digits.
[[gnu::always_inline]] inline bool ScanNumberText(std::string_view text, char separator,
                                                  NumberParts& parts) noexcept
{
    using number_grammar_detail::AccumulateDigits;
    const char* p = text.data();
    const char* const end = p + text.size();

    // Spaces before: only the space is skipped; a tab is not blank here although
    // IsBlankText (number_text.h) says it is.
    while (p != end && *p == ' ')
        ++p;

    // Nothing but spaces: not a number (the caller decides what blank means).
    if (p == end)
        return false;

    // One sign, and the number follows it at once ("- 5", "+-5" fail below).
    const bool negative = *p == '-';
    p += (negative || *p == '+') ? 1 : 0;

    // Integer digits, possibly none, then the separator and the fraction digits, possibly
    // none; a lone separator is zero. M's first digits are kept in a register here and
    // stored once, at the end.
    std::uint64_t leading = 0;
    std::size_t room = kShortDigits;
    const char* const integerBegin = p;
    p = AccumulateDigits(p, end, leading, room);
    const std::string_view integer(integerBegin, static_cast<std::size_t>(p - integerBegin));
    bool sawSeparator = false;
    std::string_view fraction;
    if (p != end && *p == separator) {
        sawSeparator = true;
        ++p;
        const char* const fractionBegin = p;
        p = AccumulateDigits(p, end, leading, room);
        fraction = std::string_view(fractionBegin, static_cast<std::size_t>(p - fractionBegin));
    }

    // Neither a digit nor the separator: "e5", a sign alone.
    if (integer.empty() && !sawSeparator)
        return false;

    // The exponent; a letter without digits means 0 ("5e", "5e+").
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        // Stops right after the digit that reaches the bound, so a further digit is junk
        // and X never exceeds 4999: 1e4999 is judged by range, 1e5000 is not a number.
        while (p != end && IsDigit(*p)) {
            exponent = exponent * 10 + (*p - '0');
            ++p;
            if (exponent >= kExponentStop)
                break;
        }
        if (exponentNegative)
            exponent = -exponent;
    }

    // Spaces after.
    while (p != end && *p == ' ')
        ++p;

    // Anything left over, a tab, a second separator or a digit after the exponent's stop.
    if (p != end)
        return false;
    parts = {negative, {integer, fraction}, exponent, leading};
    return true;
}
