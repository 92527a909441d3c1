#pragma once

#include <cmath>

#include "base/exception.h"

// Rounds an extended value to double, raising EOverflow where the cast would give
// infinity: a magnitude of 2^1024 - 2^970 or more. The check is explicit so nothing traps
// and no floating-point state outlives a failed command.
inline double RoundToDouble(long double value)
{
    constexpr long double kOverflowBound = 0x1.fffffffffffff8p+1023L;
    if (std::fabs(value) >= kOverflowBound)
        throw EOverflow();
    return static_cast<double>(value);
}
