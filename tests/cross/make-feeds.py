#!/usr/bin/env python3
"""Writes the feeds whose answers must be the same on every machine: CODE<TAB>TEXT lines
over the 24 codes (and two that change nothing), TEXT lines for one code at a time, and
the bits of doubles for the writer alone.
The texts are the edges of reading and writing (19 and 20 significant digits, exponents
near 27 and 28, both ends of double and of the extended format, long digit strings,
separators and text that is not a number) and seeded random numbers, the same each run.
Usage: make-feeds.py DIR"""

import random
import struct
import sys

EDGES = [
    "0", "-0", "1", "-1", "0.1", "0.5", "12", "123.456", "-40", "32", "100", "212",
    "", " ", "  7  ", "abc", "1e", "e5", "+", "-", ".", "1.", ".5", "1..2", "1e+", "0x10",
    "1,5", "1 5", "inf", "nan", "--1", "+-1", "1e-", "\x01", "1\x7f",
    "9999999999999999999", "99999999999999999999", "18446744073709551615",
    "18446744073709551616", "12345678901234567890123", "1234567890123456789e27",
    "1234567890123456789e28", "1234567890123456789e-27", "1234567890123456789e-28",
    "1e27", "1e28", "1e-27", "1e-28", "5e-324", "4.9e-324", "2.4703282292062327e-324",
    "2.4703282292062328e-324", "2.2250738585072014e-308", "2.2250738585072011e-308",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
    "1.7976931348623159e308", "1e308", "1e309", "-1e309", "1e4932", "1.18973149535723176502e4932",
    "1.18973149535723176503e4932", "1e4933", "1e-4950", "3.6e-4951", "3.7e-4951",
    "1e-4951", "1e-4952", "1e-5000", "1e-5120", "1e-5121", "1e5000", "0e99999",
    "0.000000000000000000000000000000000001", "123456789012345678901234567890",
    "0.30000000000000004", "2.5", "3.5", "0.05", "1.0000000000000002", "999999999999999.5",
    "99999999999999.95", "0.1234567890123456789", "4294967296", "65536.125",
]


def long_digits(rng: random.Random) -> str:
    digits = "".join(rng.choice("0123456789") for _ in range(rng.choice([40, 120, 800])))
    point = rng.randrange(len(digits) + 1)
    exponent = rng.choice(["", f"e{rng.randint(-900, 40)}"])
    return digits[:point] + "." + digits[point:] + exponent


def random_number(rng: random.Random) -> str:
    kind = rng.random()
    if kind < 0.1:
        return long_digits(rng)
    sign = rng.choice(["", "", "-", "+"])
    digits = str(rng.randrange(1, 10 ** rng.choice([1, 3, 9, 15, 17, 19, 20, 21, 25])))
    if kind < 0.4:
        exponent = rng.randint(-30, 30)
    elif kind < 0.7:
        exponent = rng.randint(-340, 320)
    else:
        exponent = rng.randint(-4990, 4960)
    return f"{sign}{digits}e{exponent}"


def double_bits(rng: random.Random) -> list[int]:
    """Both ends of the subnormals and normals, the neighbours of every power of ten,
    and random finite doubles of either sign."""
    bits = [0, 1, 2, 0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x3FF0000000000000,
            0x7FEFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFE]
    for k in range(-323, 309):
        b = struct.unpack("<Q", struct.pack("<d", float(f"1e{k}")))[0]
        bits += [b - 1, b, b + 1]
    while len(bits) < 6000:
        b = rng.getrandbits(64)
        if (b >> 52) & 0x7FF != 0x7FF:
            bits.append(b)
    return bits + [b | (1 << 63) for b in bits[:2000]]


def main() -> None:
    out = sys.argv[1]
    rng = random.Random(27)
    texts = EDGES + [random_number(rng) for _ in range(400)]
    with open(f"{out}/codes.feed", "w", encoding="ascii", newline="\n") as feed:
        for code in list(range(24)) + [24, 255]:
            for text in EDGES:
                feed.write(f"{code}\t{text}\n")
            for _ in range(80):
                feed.write(f"{code}\t{random_number(rng)}\n")
        feed.write("24\n\tno code\n99999\t1\n")
    with open(f"{out}/texts.feed", "w", encoding="ascii", newline="\n") as feed:
        feed.write("".join(text + "\n" for text in texts))
    with open(f"{out}/doubles.feed", "w", encoding="ascii", newline="\n") as feed:
        feed.write("".join(f"{b:016x}\n" for b in double_bits(rng)))


main()
