#!/usr/bin/env python3
"""Lists every double whose 18th digit the writer's table product leaves undecided
(EighteenDigitsByTablePower's band, two units below one half up to one half, where it
rounds N down). Exact and exhaustive: for each binade outside 1e-10 .. 1e18 and each
decade in it, N = m x 10^p x 2^e2 = m x A / B, and the significands m whose fraction
(m A mod B) / B lies within 2^-61 of one half (wider than the band, which the product's
error of under 2^-63 of a unit keeps within 2^-62) are found by a Euclid-like search, not
by trying them. Each is then run through the writer's product as the C++ does it, in
exact integers, to see whether it lands in the band. Runs in seconds.

    tests/conversion/find_undecided_doubles.py [--check number_text_test.cpp]

With --check it prints nothing and fails unless the doubles found are exactly those of
the test's "UndecidedByTheTable" cases, and unless N rounded down and N rounded up give
the same 15 digits for each (digits 16 to 18 of N are not 499), so that the writer needs
no exact fallback there.
"""

import re
import sys
from fractions import Fraction
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from modular_search import hits  # noqa: E402

HEADER = Path(__file__).resolve().parents[2] / "conversion" / "number_tables.h"
TABLE = [(int(h, 16), int(l, 16), int(e)) for h, l, e in
         re.findall(r"\{0x([0-9a-f]+), 0x([0-9a-f]+), (-?\d+)\}", HEADER.read_text())]
LOWEST_BY_28 = int(re.search(r"kLowestPowerBy28 = (-?\d+)", HEADER.read_text()).group(1))


def writer_fraction(m, e2, p):
    """The 64 fraction bits EighteenDigitsFromTable computes for m x 2^e2 and p."""
    q = p // 28
    high, low, exponent = TABLE[q - LOWEST_BY_28]
    exact = m * 5**(p - 28 * q)
    normalise = 128 - exact.bit_length()
    product = ((exact << normalise) * ((high << 64) | low)) >> 128
    shift = normalise - exponent - p - e2 - 128
    return (product >> (shift - 64)) & (2**64 - 1)


def undecided():
    """(hex, N, fraction - 1/2) of every double in the writer's undecided band."""
    found = []
    lowest, highest = Fraction(1, 10**10), Fraction(10**18)
    for e2 in range(-1074, 972):
        lo, hi = (1, 2**52 - 1) if e2 == -1074 else (2**52, 2**53 - 1)
        ends = (Fraction(lo) * Fraction(2)**e2, Fraction(hi) * Fraction(2)**e2)
        if ends[0] >= lowest and ends[1] < highest:
            continue
        decades = set()
        for a in ends:
            d = 0
            while Fraction(10)**d > a:
                d -= 1
            while Fraction(10)**(d + 1) <= a:
                d += 1
            decades.add(d)
        for d in decades:
            p = 17 - d
            n = Fraction(10)**p * Fraction(2)**e2
            a, b = n.numerator % n.denominator, n.denominator
            t = b >> 60
            low, high = (b - t + 1) // 2, (b + t) // 2
            if low > high:
                continue
            for m in hits(a, b, lo, hi, low, high):
                x = Fraction(m) * Fraction(2)**e2
                if lowest <= x < highest or not 10**17 <= x * Fraction(10)**p < 10**18:
                    continue
                fraction = writer_fraction(m, e2, p)
                if 2**63 - 2 <= fraction <= 2**63:
                    above = x * Fraction(10)**p % 1 - Fraction(1, 2)
                    found.append((float.hex(float(x)), int(x * Fraction(10)**p), above))
    return found


def main():
    found = undecided()
    if sys.argv[1:2] == ["--check"]:
        with open(sys.argv[2]) as f:
            tested = re.findall(r'"UndecidedByTheTable\w*", (0x[0-9a-fp.+-]+),', f.read())
        if sorted(map(float.fromhex, tested)) != sorted(float.fromhex(h) for h, _, _ in found):
            raise SystemExit(f"undecided doubles {[h for h, _, _ in found]}, tested {tested}")
        near_a_tie = [h for h, n, _ in found if (n + 500) // 1000 != (n + 501) // 1000]
        if near_a_tie:
            raise SystemExit(f"undecided doubles whose 15 digits depend on the 18th: {near_a_tie}")
        return
    for h, n, above in found:
        print(h, "N =", n, "fraction - 1/2 = %.3g" % above)


main()
