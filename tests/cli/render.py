#!/usr/bin/env python3
"""The demo's picture in a real browser: headless Chromium renders it to PNG, and the pixels are
where the drawing puts them.

    render.py JWC-TRY CENTRELINE SOURCE_DIR WORK_DIR

jwc-try runs the centre-line program on the bundled example and draws the picture; it must be
the one committed as docs/demo.svg. Chromium (found on PATH as chromium, chromium-browser or
google-chrome, or named by JWW_CHROMIUM) renders it at two device pixels per pixel, and the PNG
is decoded here: the middle of the centre line is in the highlight colour, the middle of each
picked segment in its colour 1, and a spot away from everything is the background. Without
Chromium the test is skipped (exit status 77).
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
SKIP = 77
SCALE = 2  # device pixels per pixel of the picture
HIGHLIGHT = (0xFF, 0x5A, 0x00)
COLOUR_1 = (0x00, 0xC0, 0xC0)
BACKGROUND = (0xFF, 0xFF, 0xFF)


def find_chromium():
    named = os.environ.get("JWW_CHROMIUM")
    if named:
        return named if shutil.which(named) else None
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def render(chromium, svg, png, width, height):
    with tempfile.TemporaryDirectory(prefix="jww-chromium-") as profile:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", f"--user-data-dir={profile}", "--hide-scrollbars",
                   f"--force-device-scale-factor={SCALE}", f"--window-size={width},{height}",
                   f"--screenshot={png}", svg.as_uri()]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
        subprocess.run(command, check=True, capture_output=True, timeout=120)


def unfilter(kind, line, above, n):
    """One row of a PNG without its filter; n bytes per pixel."""
    if kind == 0:
        return bytes(line)
    if kind in (2, 4) and line.count(0) == len(line) and above[n:] == above[:-n]:
        return bytes(above)  # a row of one colour repeated, as most of a drawing's rows are
    if kind == 2:
        return bytes((x + b) & 0xFF for x, b in zip(line, above))
    out = bytearray(line)
    if kind == 1:
        for i in range(n, len(out)):
            out[i] = (out[i] + out[i - n]) & 0xFF
    elif kind == 3:
        for i in range(len(out)):
            out[i] = (out[i] + ((out[i - n] if i >= n else 0) + above[i]) // 2) & 0xFF
    else:  # Paeth: the one of left, above and upper left closest to left + above - upper left
        for i in range(n):
            out[i] = (out[i] + above[i]) & 0xFF
        for i in range(n, len(out)):
            a, b, c = out[i - n], above[i], above[i - n]
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            out[i] = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
    return bytes(out)


def decode_png(data):
    """Width, height and a function giving the RGB of a pixel, for 8-bit RGB or RGBA PNGs."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"PNG of depth {depth}, colour type {colour}")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        rows.append(unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, channels))
        previous = rows[-1]

    def pixel(x, y):
        row = rows[y]
        return tuple(row[x * channels:x * channels + 3])

    return width, height, pixel


def near(a, b, tolerance=48):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def main():
    jwc_try, centre_line = sys.argv[1], sys.argv[2]
    source, work = pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    chromium = find_chromium()
    if not chromium:
        print("SKIPPED: Chromium is not on PATH (chromium, chromium-browser or google-chrome) and "
              "JWW_CHROMIUM names none: the pictures are not rendered")
        return SKIP
    work.mkdir(parents=True, exist_ok=True)
    svg, png = work / "demo.svg", work / "demo.png"
    subprocess.run([jwc_try, centre_line, str(source / "examples" / "JWC_TEMP.TXT"), "-o",
                    str(svg)], check=True, capture_output=True)
    committed = source / "docs" / "demo.svg"
    if svg.read_bytes() != committed.read_bytes():
        print(f"FAILED: {svg} differs from docs/demo.svg: the demo's picture has changed; run "
              "cmake --workflow --preset demo and copy the picture it prints to docs/demo.svg")
        return 1

    root = ET.parse(svg).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    vx, vy, vw, vh = (float(v) for v in root.get("viewBox").split())
    render(chromium, svg, png, width, height)
    pw, ph, pixel = decode_png(png.read_bytes())
    if (pw, ph) != (width * SCALE, height * SCALE):
        print(f"FAILED: the PNG is {pw} x {ph}, not {width * SCALE} x {height * SCALE}")
        return 1

    def at(x, y):
        """The device pixel of drawing point (x, y): the y axis points upwards."""
        return int((x - vx) / vw * pw), int((-y - vy) / vh * ph)

    def found(x, y, colour, reach=4):
        px, py = at(x, y)
        return any(near(pixel(px + dx, py + dy), colour)
                   for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1))

    def line_middles(group):
        for g in root.iter(SVG + "g"):
            if g.get("id") == group:
                for line in g.iter(SVG + "line"):
                    x1, y1, x2, y2 = (float(line.get(k)) for k in ("x1", "y1", "x2", "y2"))
                    yield (x1 + x2) / 2, (y1 + y2) / 2

    checks = [(f"the centre line's middle {m}", m, HIGHLIGHT) for m in line_middles("reply")]
    checks += [(f"the middle of picked segment {m}", m, COLOUR_1) for m in line_middles("hand-over")]
    failures = []
    if len(checks) != 3:
        failures.append(f"{len(checks)} lines in the picture, not the centre line and two segments")
    for what, (x, y), colour in checks:
        if not found(x, y, colour):
            px, py = at(x, y)
            failures.append(f"{what}: pixel ({px}, {py}) is {pixel(px, py)}, not {colour}")
    bx, by = at(130, 20)  # right of the first segment's end, below the centre line
    blank = [pixel(bx + dx, by + dy) for dx in range(-6, 7) for dy in range(-6, 7)]
    if any(p != BACKGROUND for p in blank):
        failures.append(f"the blank spot ({bx}, {by}) holds {set(blank) - {BACKGROUND}}")
    for f in failures:
        print("FAILED:", f)
    print(f"rendered {png} ({pw} x {ph}): {len(checks) + 1 - len(failures)} of "
          f"{len(checks) + 1} spots as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
