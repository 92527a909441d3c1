#pragma once

// The ASCII digits alone, whatever the locale: a number's digits, a code's digits.
constexpr bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}
