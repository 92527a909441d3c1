#!/usr/bin/env python3
"""Draws the program icon: a yellow ruler under a blue two-way arrow.

The master is mainicon.png, 32 x 32 pixels, 4-bit indexed (16 colours, index 0
transparent): the resource "MAINICON". From the same design this also writes the sizes
desktops ask for, each drawn at its own size so that no pixel is blurred:

  orvane-16.png ... orvane-256.png   16, 22, 24, 48, 64, 128 and 256 pixels
  orvane.svg                         the master's rectangles as vectors

64, 128 and 256 are exact whole-pixel enlargements of the master (the script checks
that); 16, 22, 24 and 48 redraw the ruler with outlines and ticks at least one pixel
wide. Run to regenerate every file beside this script.
"""
import os
import struct
import sys
import zlib

MASTER = 32
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
HERE = os.path.dirname(os.path.abspath(__file__))

# The classic 16-colour palette; index 0 doubles as the transparent background.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
TRANSPARENT, DARK_YELLOW, NAVY, BLUE, YELLOW = 0, 3, 4, 12, 11
OUTLINE = 8  # grey outline reads as black on light and dark task bars alike

# The design on the master's grid: each ruler tick's x and length, in drawing order.
TICKS = [(x, 6 if i % 3 == 0 else 3) for i, x in enumerate(range(3, 30, 3))]


def master_fills():
    """The master as filled rectangles (x0, y0, x1, y1 inclusive, colour), later ones
    painted over earlier ones. Both mainicon.png and the SVG come from this list."""
    fills = [
        # Ruler body with an outline and a darker lower edge.
        (1, 13, 30, 26, OUTLINE),
        (2, 14, 29, 25, YELLOW),
        (2, 25, 29, 25, DARK_YELLOW),
    ]
    # Tick marks every 3 pixels, every third one longer.
    fills += [(x, 14, x, 13 + length, NAVY) for x, length in TICKS]
    # Two-way arrow above the ruler: converting in both directions.
    fills.append((6, 6, 25, 7, BLUE))
    for d in range(0, 5):  # heads widen from the tips inward
        fills.append((3 + d, 6 - d, 3 + d, 7 + d, BLUE))
        fills.append((28 - d, 6 - d, 28 - d, 7 + d, BLUE))
    return fills


def paint(fills, size):
    pixels = [[TRANSPARENT] * size for _ in range(size)]
    for x0, y0, x1, y1, colour in fills:
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour
    return pixels


def enlarge(pixels, factor):
    return [[row[x // factor] for x in range(len(row) * factor)]
            for row in pixels for _ in range(factor)]


def redraw(size, master):
    """The design drawn at `size`: positions scaled and rounded to whole pixels,
    outlines and ticks at least one pixel wide, ticks thinned out where they would
    touch, the arrow sampled from the master at each pixel's centre."""
    scale = size / MASTER

    def at(v):  # a master coordinate to this size, rounded half up
        return int(v * scale + 0.5)

    line = max(1, at(1))
    pixels = [[TRANSPARENT] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, colour):  # half-open here: [x0, x1) x [y0, y1)
        for y in range(y0, y1):
            for x in range(x0, x1):
                pixels[y][x] = colour

    left, top, right, bottom = at(1), at(13), at(31), at(27)
    fill(left, top, right, bottom, OUTLINE)
    fill(left + line, top + line, right - line, bottom - line, YELLOW)
    fill(left + line, bottom - 2 * line, right - line, bottom - line, DARK_YELLOW)

    # Yellow between the outline and the end ticks, as on the master.
    first = max(at(TICKS[0][0]), left + 2 * line)
    last = min(at(TICKS[-1][0]), right - 3 * line)
    ticks = TICKS
    # Gaps under one and a half pixels read as a solid bar: drop every other tick.
    while len(ticks) > 1 and (last - first) / (len(ticks) - 1) - line < 1.5:
        ticks = ticks[::2]
    steps = len(ticks) - 1
    for i, (_, length) in enumerate(ticks):
        x = first + (i * (last - first) * 2 + steps) // (2 * steps)  # rounded
        fill(x, top + line, x + line, top + line + max(1, at(length)), NAVY)

    # The arrow is one solid shape: sampling the master keeps it crisp at any size.
    for y in range(at(0), at(13)):
        for x in range(size):
            colour = master[int((y + 0.5) / scale)][int((x + 0.5) / scale)]
            if colour == BLUE:
                pixels[y][x] = BLUE
    return pixels


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(pixels):
    size = len(pixels)
    raw = b""
    for row in pixels:
        raw += b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
    data += chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
    data += chunk(b"tRNS", b"\x00")
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    return data


def svg(fills):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" '
        'viewBox="0 0 {0} {0}" shape-rendering="crispEdges">'.format(MASTER),
    ]
    for x0, y0, x1, y1, colour in fills:
        lines.append('  <rect x="{}" y="{}" width="{}" height="{}" fill="#{:02x}{:02x}{:02x}"/>'
                     .format(x0, y0, x1 - x0 + 1, y1 - y0 + 1, *PALETTE[colour]))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def write(name, data):
    mode = "w" if isinstance(data, str) else "wb"
    with open(os.path.join(HERE, name), mode) as out:
        out.write(data)


def main():
    master = paint(master_fills(), MASTER)
    for size in SIZES:
        pixels = redraw(size, master)
        if size % MASTER == 0 and pixels != enlarge(master, size // MASTER):
            sys.exit("the redrawn {0} x {0} icon is not the master enlarged".format(size))
        write("mainicon.png" if size == MASTER else "orvane-{}.png".format(size), png(pixels))
    write("orvane.svg", svg(master_fills()))


main()
