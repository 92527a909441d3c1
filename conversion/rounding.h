#pragma once

#include <cmath>

// Whether an extended value rounds to a finite double: its magnitude is below
// 2^1024 - 2^970, where the cast would give infinity. The test is explicit so nothing
// traps and no floating-point state outlives a failed command.
inline bool FitsInDouble(long double value) noexcept
{
    constexpr long double kOverflowBound = 0x1.fffffffffffff8p+1023L;
    return std::fabs(value) < kOverflowBound;
}
