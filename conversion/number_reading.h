#pragma once

// What the reader's files share: the short exact path, which both the short texts and the
// long path take, and the long path itself.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "conversion/extended.h"
#include "conversion/number_grammar.h"
#include "conversion/number_text.h"
#include "conversion/power_tables.h"

// M x 10^k for M < 2^64 and |k| <= 27, rounded once: M x 5^k < 2^127 is exact, and
// M / 10^-k is one correctly rounded division.
[[gnu::always_inline]] inline Extended ScaledByExactPower(std::uint64_t m, int k,
                                                          bool negative) noexcept
{
    if (k >= 0)
        return RoundToExtended(
            negative, static_cast<UInt128>(m) * kPowersOfFive[static_cast<std::size_t>(k)], k);
    const int shift = std::countl_zero(m);
    return Divide({m << shift, -shift, negative},
                  kPowersOfTenToDivideBy[static_cast<std::size_t>(-k)]);
}

// The texts the short paths do not take: more than 19 digits, or a power of ten beyond
// both the exact powers and the table, or a near tie the table cannot decide. Out of
// line: the common texts never come here.
// M's digits and k, with the sign: a copy of the digit runs is made for the call, so that
// the short paths keep the grammar's parts in registers.
[[gnu::noinline]] ReadStatus ReadLongNumber(const DigitRuns& digits, std::int64_t k, bool negative,
                                            Extended& value) noexcept;
