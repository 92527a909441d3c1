#!/usr/bin/env python3
"""Writes conversion/number_tables.h: the 128-bit powers of five by steps of 28, the
doubles where the decades begin and the digits of the largest extended value, from
Python's exact integers and fractions.

    conversion/make_tables.py > conversion/number_tables.h

The header is this script's output byte for byte (a core test compares them), and
clang-format leaves it alone, so no formatter's version changes it.
"""

import sys
from fractions import Fraction

LOWEST_BY_28 = -11
HIGHEST_BY_28 = 12
LOWEST_DECADE = -10
HIGHEST_DECADE = 18


def power_of_five(p):
    """5^p as (significand, exponent): a 128-bit significand with its top bit set, rounded
    down, times 2^exponent."""
    if p >= 0:
        v = 5**p
        shift = v.bit_length() - 128
        return (v >> shift if shift >= 0 else v << -shift), shift
    d = 5**-p
    s = 127 + d.bit_length()
    sig = (1 << s) // d
    if sig.bit_length() > 128:
        sig >>= 1
        s -= 1
    return sig, -s


def decade_start(d):
    """The bits of the smallest double not below 10^d (a normal double)."""
    v = Fraction(10)**d
    e = v.numerator.bit_length() - v.denominator.bit_length() - 53
    while v / Fraction(2)**e >= 2**53:
        e += 1
    while v / Fraction(2)**e < 2**52:
        e -= 1
    q = v / Fraction(2)**e
    m = -(-q.numerator // q.denominator)
    if m == 2**53:
        m //= 2
        e += 1
    return ((e + 1075) << 52) | (m - 2**52)


def main():
    sys.set_int_max_str_digits(6000)
    print("// Made by conversion/make_tables.py; do not edit.")
    print("// clang-format off")
    print("#pragma once")
    print()
    print("#include <cstdint>")
    print("#include <string_view>")
    print()
    print("// 5^(28q) for q = %d .. %d as (high x 2^64 + low) x 2^exponent, the 128-bit"
          % (LOWEST_BY_28, HIGHEST_BY_28))
    print("// significand rounded down, so it is below the true power by less than one unit in")
    print("// its last place.")
    print("struct PowerOfFive {")
    print("    std::uint64_t high;")
    print("    std::uint64_t low;")
    print("    int exponent;")
    print("};")
    print("inline constexpr int kLowestPowerBy28 = %d;" % LOWEST_BY_28)
    print("inline constexpr PowerOfFive kPowersOfFiveBy28[] = {")
    for q in range(LOWEST_BY_28, HIGHEST_BY_28 + 1):
        sig, e = power_of_five(28 * q)
        print("    {0x%016x, 0x%016x, %d},  // 5^%d" % (sig >> 64, sig & (2**64 - 1), e, 28 * q))
    print("};")
    print()
    print("// The bits of the smallest double not below 10^d, for d = %d .. %d: for a double a > 0,"
          % (LOWEST_DECADE, HIGHEST_DECADE))
    print("// a >= 10^d exactly when its bits are at least these (positive doubles are ordered as")
    print("// their bits).")
    print("inline constexpr int kLowestDecade = %d;" % LOWEST_DECADE)
    print("inline constexpr std::uint64_t kDecadeStarts[] = {")
    for d in range(LOWEST_DECADE, HIGHEST_DECADE + 1):
        print("    0x%016x,  // 10^%d" % (decade_start(d), d))
    print("};")
    print()
    largest = (2**64 - 1) * 2**16320
    print("// The digits of the largest finite extended value, (2^64 - 1) x 2^16320.")
    print("inline constexpr std::string_view kLargestExtendedDigits =")
    digits = str(largest)
    lines = ['    "%s"' % digits[i:i + 90] for i in range(0, len(digits), 90)]
    print("\n".join(lines) + ";")


main()
