#!/usr/bin/env python3
"""Draws the program icon: a yellow ruler under a blue two-way arrow, 32 x 32 pixels,
4-bit indexed (16 colours, index 0 transparent). Run to regenerate mainicon.png."""
import os
import struct
import zlib

SIZE = 32
# The classic 16-colour palette; index 0 doubles as the transparent background.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, DARK_YELLOW, NAVY, BLUE, YELLOW = 0, 3, 4, 12, 11
OUTLINE = 8  # grey outline reads as black on light and dark task bars alike

pixels = [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def fill(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour


# Ruler body with an outline and a darker lower edge.
fill(1, 13, 30, 26, OUTLINE)
fill(2, 14, 29, 25, YELLOW)
fill(2, 25, 29, 25, DARK_YELLOW)
# Tick marks every 3 pixels, every third one longer.
for i, x in enumerate(range(3, 30, 3)):
    length = 6 if i % 3 == 0 else 3
    fill(x, 14, x, 13 + length, NAVY)

# Two-way arrow above the ruler: converting in both directions.
fill(6, 6, 25, 7, BLUE)
for d in range(0, 5):  # heads widen from the tips inward
    fill(3 + d, 6 - d, 3 + d, 7 + d, BLUE)
    fill(28 - d, 6 - d, 28 - d, 7 + d, BLUE)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


raw = b""
for row in pixels:
    raw += b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
png += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
png += chunk(b"tRNS", b"\x00")
png += chunk(b"IDAT", zlib.compress(raw, 9))
png += chunk(b"IEND", b"")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "mainicon.png"), "wb") as out:
    out.write(png)
