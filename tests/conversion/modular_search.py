"""The Euclid-like search the exact searches of the reader's and the writer's undecided
bands share: the integers m in a range whose a m mod b lies in a window, found without
trying them."""

import sys

sys.setrecursionlimit(100000)  # a few frames per step of Euclid on 1100-bit numbers


def first(a, m, low, high):
    """The smallest x >= 0 with low <= a x mod m <= high (0 <= low <= high < m), or None."""
    a %= m
    if low == 0:
        return 0
    if a == 0:
        return None
    if 2 * a > m:  # a x mod m is m - (m - a) x mod m: the same search with a <= m / 2
        return first(m - a, m, m - high, m - low)
    k = (low + a - 1) // a
    if a * k <= high:
        return k
    y = first(a - m % a, a, low % a, high % a)
    if y is None:
        return None
    return (low + m * y + a - 1) // a


def hits(a, b, lo, hi, low, high):
    """Every m in [lo, hi] with low <= a m mod b <= high."""
    found = []
    while lo <= hi:
        c = a * lo % b
        l, h = (low - c) % b, (high - c) % b
        if l <= h:
            x = first(a, b, l, h)
        else:
            xs = [x for x in (first(a, b, 0, h), first(a, b, l, b - 1)) if x is not None]
            x = min(xs) if xs else None
        if x is None or lo + x > hi:
            break
        found.append(lo + x)
        lo += x + 1
    return found
