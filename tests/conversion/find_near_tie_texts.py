#!/usr/bin/env python3
"""Lists every 19-digit text M e k whose table product lands within two units below one
half, up to one half: ScaledByTablePower's band (one unit below one half up to one half),
where MPFR rounds it, and the unit below the band, where the table rounds down, which
only a value below its midpoint can reach.
Exact and exhaustive over 19-digit M: for each k the table path takes and each binade
of M x 10^k, M x 10^k / 2^e = M A / B, and the M whose fraction (M A mod B) / B lies
within 2^-58 of one half (wider than the band: the product falls short by under two
units of 2^-63 or 2^-64) are found by a Euclid-like search. Each is run through the
reader's product as the C++ does it, in exact integers, to see whether it lands in the
band, and is marked by the side of the midpoint its value lies on. Runs in a second.

    tests/conversion/find_near_tie_texts.py [--check number_text_test.cpp]

With --check it prints nothing and fails unless each text of the test's kNearTieTexts
is one of those found, and they hold a text of every kind found: above and below the
midpoint, k above and below zero, and each place of the band that is reached.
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
LARGEST = 2**64 - 1


def reader_rest(m, k):
    """The rest and the half ScaledByTablePower computes for m x 10^k."""
    q = k // 28
    high, low, exponent = TABLE[q - LOWEST_BY_28]
    exact = m * 5**(k - 28 * q)
    normalise = 128 - exact.bit_length()
    product = ((exact << normalise) * ((high << 64) | low)) >> 128
    rest_bits = 63 + (product >> 127)
    return product & ((1 << rest_bits) - 1), 1 << (rest_bits - 1)


def near_ties():
    """(M, k, kind) of every 19-digit text in the band; kind is (k > 0, whether the value
    lies above its midpoint, rest - half)."""
    found = []
    for k in list(range(-308, -27)) + list(range(28, 364)):
        lo, hi = 10**18, 10**19 - 1
        if 0 < k - 27 < 20:  # a smaller M takes the excess power into itself, and no table
            lo = max(lo, LARGEST // 10**(k - 27) + 1)
        power = Fraction(10)**k
        e = (lo * power).numerator.bit_length() - (lo * power).denominator.bit_length() - 66
        while Fraction(2)**(63 + e) <= hi * power:
            unit = Fraction(2)**e
            first = max(lo, -((-2**63 * unit / power).__floor__()))
            last = min(hi, (2**64 * unit / power).__ceil__() - 1)
            n = power / unit
            a, b = n.numerator % n.denominator, n.denominator
            t = b >> 58
            for m in hits(a, b, first, last, (b - t + 1) // 2, (b + t) // 2) if t else []:
                if k < 0 and m % 10 == 0:
                    continue  # its trailing zero goes into k first
                rest, half = reader_rest(m, k)
                if half - 2 <= rest <= half:
                    found.append((m, k, (k > 0, m * n % 1 > Fraction(1, 2), rest - half)))
            e += 1
    return found


def main():
    found = near_ties()
    if sys.argv[1:2] == ["--check"]:
        with open(sys.argv[2]) as f:
            block = re.search(r"kNearTieTexts\[\] = \{(.*?)\};", f.read(), re.S).group(1)
        tested = {(int(m), int(k)) for m, k in re.findall(r'"(\d{19})e(-?\d+)"', block)}
        kinds = {(m, k): kind for m, k, kind in found}
        strays = sorted(tested - kinds.keys())
        missing = {kind for kind in kinds.values()} - {kinds[t] for t in tested if t in kinds}
        if strays or missing:
            raise SystemExit(f"texts outside the band {strays}, kinds without a text {missing}")
        return
    for m, k, (positive, above, offset) in found:
        print(f"{m}e{k}", "above" if above else "below", "rest - half =", offset)


main()
