#!/usr/bin/env python3
"""Draws the program's icon and writes it as CentreLine.ico beside this script.

The picture: two dark line segments that meet at a point, and between them, in red, the centre
line of the two, dash-dotted as a centre line is drawn in a plan, on a rounded tile in the
window's green. Every size is drawn from the same shapes with 8 x 8 samples per pixel; the small
sizes get thicker strokes and a plain centre line, so that they stay readable.

    python3 app/make-icon.py [--png FOLDER]

With --png the sizes are also written as PNG files into FOLDER, to look at.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 8  # per pixel and axis

TILE = (192, 220, 192)  # the main window's background
TILE_EDGE = (120, 150, 120)
SEGMENT = (40, 48, 56)
CENTRE = (200, 30, 30)

# In units of the tile (0..1, y downwards): the vertex, and the far ends of the two segments, 17.5
# and 72.5 degrees up from the horizontal, so that their centre line runs at 45 degrees.
VERTEX = (0.17, 0.83)
END_1 = (0.90, 0.60)
END_2 = (0.40, 0.10)
# The centre line is drawn from the foot of a start point to that of an end point, as the tool
# draws it, and so begins a little away from the vertex.
CENTRE_START = (0.31, 0.69)
CENTRE_END = (0.84, 0.16)


def strokes(size):
    """Stroke widths in tile units for one size: at least about 1.3 pixels."""
    px = 1.0 / size
    seg = max(0.055, 1.4 * px)
    centre = max(0.045, 1.3 * px)
    return seg, centre


def distance_to_segment(p, a, b):
    """Distance of p from the segment a-b, and the position along it (0..1)."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = ((p[0] - ax) * dx + (p[1] - ay) * dy) / length2
    t = min(1.0, max(0.0, t))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(p[0] - cx, p[1] - cy), t


def in_rounded_tile(p, margin, radius):
    x, y = p
    lo, hi = margin, 1.0 - margin
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return math.hypot(x - cx, y - cy) <= radius


def on_centre_dash(t, length, size):
    """Dash-dot along the centre line for the larger sizes; a plain line for the small ones."""
    if size < 48:
        return True
    s = t * length
    period = 0.20
    phase = s % period
    return phase < 0.12 or 0.15 <= phase < 0.17


def colour_at(p, size):
    """The colour and opacity (0..1) of one sample, the last shape drawn on top."""
    seg_w, centre_w = strokes(size)
    margin = round(0.02 * size) / size  # whole pixels, so that the tile's edge is sharp
    colour, alpha = (0, 0, 0), 0.0
    if in_rounded_tile(p, margin, 0.16):
        colour, alpha = TILE, 1.0
        if not in_rounded_tile(p, margin + 1.0 / size, 0.16 - 1.0 / size):
            colour = TILE_EDGE
    for end in (END_1, END_2):
        if distance_to_segment(p, VERTEX, end)[0] <= seg_w / 2:
            colour, alpha = SEGMENT, 1.0
    d, t = distance_to_segment(p, CENTRE_START, CENTRE_END)
    length = math.dist(CENTRE_START, CENTRE_END)
    if d <= centre_w / 2 and on_centre_dash(t, length, size):
        colour, alpha = CENTRE, 1.0
    return colour, alpha


def render(size):
    """Rows of (r, g, b, a) from the top, each channel 0..255."""
    rows = []
    n = SAMPLES * SAMPLES
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    p = ((x + (sx + 0.5) / SAMPLES) / size, (y + (sy + 0.5) / SAMPLES) / size)
                    (cr, cg, cb), ca = colour_at(p, size)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def dib(rows):
    """A 32-bit BGRA bitmap as an icon holds it: bottom-up, twice the height, then the mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4  # 1 bit a pixel, rows padded to 32 bits
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def ico(images):
    """The icon file: a directory of every size, then the images; 256 is stored as PNG."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, rows in images:
        blob = png(rows) if size >= 256 else dib(rows)
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return out + entries + blobs


def main(argv):
    png_dir = None
    if len(argv) == 3 and argv[1] == "--png":
        png_dir = Path(argv[2])
        png_dir.mkdir(parents=True, exist_ok=True)
    elif len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    images = [(size, render(size)) for size in SIZES]
    target = Path(__file__).with_name("CentreLine.ico")
    target.write_bytes(ico(images))
    if png_dir:
        for size, rows in images:
            (png_dir / f"CentreLine-{size}.png").write_bytes(png(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
