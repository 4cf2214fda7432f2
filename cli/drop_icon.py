#!/usr/bin/env python3
"""Draws a Windows program's icon (cli/programs.rc) and writes it as a
Windows .ico file: the same bytes on every run, from nothing but this
script, so that the zip stays reproducible.

    drop_icon.py left|right|program OUT.ico [OUT.png]

The icon is a stereo file as a sound editor draws it, split down the
middle: the left channel on the left half, the right one on the right
half. For a drop target, the channel it silences is a flat line under its
letter (L or R); the channel it keeps is a wave. The left target is blue,
the right one orange, so that the two tell apart at a glance even where
the icon is too small for the letter. sidehush.exe itself ("program"), a
command prompt's program, is slate grey, a wave on each half under a
prompt's ">_". OUT.png, if given, is the largest image, for a person to
look at."""
import math
import struct
import sys
import zlib

# The sizes Windows asks for: the small icons of lists and title bars, the
# desktop's, and the large views'; the largest is stored as PNG, the others
# as bitmaps, as Windows' own icons are.
SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256

# Drawn on a 256-unit square.
UNITS = 256.0
CORNER = 44.0
LINE = 15.0          # the width of the lines and letters, in units
LINE_PX_LEAST = 1.3  # no line thinner than this many pixels
BACKGROUND = {"left": (0x1F, 0x5F, 0xD0), "right": (0xE0, 0x6A, 0x10),
              "program": (0x3C, 0x46, 0x55)}
INK = (0xFF, 0xFF, 0xFF)
DIVIDER_INK = 0.45   # the opacity of the line between the halves

# Each half's flat line or wave, and its letter above the flat line, as
# polylines in units (x grows rightwards, y downwards), drawn for the left
# half and moved right by HALF for the right one.
HALF = 128.0
FLAT = [[(30.0, 176.0), (100.0, 176.0)]]
LETTERS = {
    "L": [[(44.0, 48.0), (44.0, 136.0), (92.0, 136.0)]],
    "R": [[(40.0, 136.0), (40.0, 48.0), (70.0, 48.0)]
          + [(70.0 + 22.0 * math.sin(a * math.pi / 12), 70.0 - 22.0 * math.cos(a * math.pi / 12))
             for a in range(1, 12)]
          + [(70.0, 92.0), (40.0, 92.0)],
          [(66.0, 92.0), (94.0, 136.0)]],
}


# The command prompt's ">_" over the program's two waves.
PROMPT = [[(32.0, 40.0), (62.0, 64.0), (32.0, 88.0)], [(74.0, 92.0), (108.0, 92.0)]]


def wave(middle=128.0, height=64.0):
    """One period of a sine over most of the half's height."""
    points = []
    for i in range(49):
        x = 24.0 + 80.0 * i / 48
        points.append((x, middle - height * math.sin(2 * math.pi * i / 48)))
    return [points]


def shifted(lines, dx):
    return [[(x + dx, y) for x, y in line] for line in lines]


def strokes(side):
    """The white polylines of the target that silences side, or of the
    program."""
    if side == "program":
        kept = wave(middle=172.0, height=40.0)
        return PROMPT + kept + shifted(kept, HALF)
    silenced, kept = (0.0, HALF) if side == "left" else (HALF, 0.0)
    letter = LETTERS["L" if side == "left" else "R"]
    return shifted(FLAT + letter, silenced) + shifted(wave(), kept)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    ex, ey = px - ax - t * dx, py - ay - t * dy
    return math.sqrt(ex * ex + ey * ey)


def rounded_square_distance(px, py):
    """Signed distance from the icon's rounded square (negative inside)."""
    qx = abs(px - UNITS / 2) - (UNITS / 2 - 4 - CORNER)
    qy = abs(py - UNITS / 2) - (UNITS / 2 - 4 - CORNER)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - CORNER


def coverage(distance, pixel):
    """How much of a pixel (pixel units wide) a shape covers whose signed
    distance from the pixel's centre is distance."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def image(side, size):
    """The icon at size x size pixels: rows of (r, g, b, a), top row first."""
    pixel = UNITS / size
    half_line = max(LINE, LINE_PX_LEAST * pixel) / 2
    segments = [(a, b) for line in strokes(side) for a, b in zip(line, line[1:])]
    background = BACKGROUND[side]
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            px, py = (i + 0.5) * pixel, (j + 0.5) * pixel
            shape = coverage(rounded_square_distance(px, py), pixel)
            ink = coverage(min(segment_distance(px, py, *a, *b) for a, b in segments)
                           - half_line, pixel)
            divider = DIVIDER_INK * coverage(
                segment_distance(px, py, HALF, 28.0, HALF, UNITS - 28.0) - half_line / 3, pixel)
            ink = max(ink, divider)
            colour = tuple(round(c + (w - c) * ink) for c, w in zip(background, INK))
            row.append(colour + (round(255 * shape),))
        rows.append(row)
    return rows


def bitmap(rows):
    """An icon directory's bitmap image: a BITMAPINFOHEADER of twice the
    height (the colours, then the mask), 32-bit BGRA rows bottom up, and an
    all-clear 1-bit mask (the alpha decides)."""
    size = len(rows)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0,
                         size * size * 4 + size * mask_row, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    return header + pixels + bytes(size * mask_row)


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """The .ico file: its header, one 16-byte entry an image, the images."""
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                               offset + len(data))
        data += blob
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in BACKGROUND:
        sys.exit("usage: drop_icon.py left|right|program OUT.ico [OUT.png]")
    side = sys.argv[1]
    drawn = {size: image(side, size) for size in SIZES}
    images = [(size, png(rows) if size >= PNG_FROM else bitmap(rows))
              for size, rows in drawn.items()]
    with open(sys.argv[2], "wb") as f:
        f.write(ico(images))
    if len(sys.argv) == 4:
        with open(sys.argv[3], "wb") as f:
            f.write(png(drawn[max(SIZES)]))


if __name__ == "__main__":
    main()
