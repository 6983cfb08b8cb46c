#!/usr/bin/env python3
"""The pictures in two real renderers: headless Chromium and librsvg's rsvg-convert (what GNOME's
image viewer and many thumbnailers use) render them to PNG.

    render.py JWC-VIEW JWC-TRY CENTRELINE SOURCE_DIR WORK_DIR

Every fixture hand-over file of the tests and the examples, each with its expected replies, is
drawn with jwc-view, and a few hand-over files made here whose texts are huge, tiny, mirrored or of
no size, and whose picture is narrow; each picture is rendered by both, which must give a PNG of
the picture's size, rsvg-convert without a warning (it warns and leaves out a text whose font size
its font engine refuses). jwc-try runs the centre-line program on the bundled example and draws
the demo's picture; it must be the one committed as docs/demo.svg. Rendered at two device pixels
per pixel and decoded here, the middle of the centre line is in the highlight colour, the middle
of each picked segment in its colour 1, and a spot away from everything is the background; the
made texts leave dark pixels where they are. Chromium is found on PATH as chromium,
chromium-browser or google-chrome, or named by JWW_CHROMIUM; rsvg-convert on PATH or named by
JWW_RSVG. A renderer that is missing is skipped, and then so is the test (exit status 77).

The spots of the made texts lie where a Japanese monospaced font puts the glyphs, a half-width
character half as wide as a full-width one. Where fontconfig (fc-match) finds none among the
families that the pictures name, the renderers fall back to a proportional Latin font, and those
spots are not checked: the test says so and is skipped, the rest of it still runs.
"""
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
import xml.etree.ElementTree as ET
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from wellformed import fixtures  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
SKIP = 77
SCALE = 2  # device pixels per pixel of the pictures whose pixels are checked
HIGHLIGHT = (0xFF, 0x5A, 0x00)
COLOUR_1 = (0x00, 0xC0, 0xC0)
BACKGROUND = (0xFF, 0xFF, 0xFF)
TEXT = (0x00, 0x00, 0x00)  # colour 2, the texts' default


def find_chromium():
    named = os.environ.get("JWW_CHROMIUM")
    if named:
        return named if shutil.which(named) else None
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def find_rsvg():
    named = os.environ.get("JWW_RSVG")
    return shutil.which(named or "rsvg-convert")


def render_chromium(chromium, svg, png, width, height, scale):
    """Chromium's PNG of the picture; an error or an empty list of complaints."""
    with tempfile.TemporaryDirectory(prefix="jww-chromium-") as profile:
        command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", f"--user-data-dir={profile}", "--hide-scrollbars",
                   f"--force-device-scale-factor={scale}", f"--window-size={width},{height}",
                   f"--screenshot={png}", svg.as_uri()]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
        done = subprocess.run(command, capture_output=True, timeout=120)
    return [] if done.returncode == 0 else [f"status {done.returncode}"]


def render_rsvg(rsvg, svg, png, width, height, scale):
    """rsvg-convert's PNG; it reports a text it cannot draw as a warning and goes on."""
    done = subprocess.run([rsvg, "--zoom", str(scale), "-o", str(png), str(svg)],
                          capture_output=True, timeout=120)
    complaints = [] if done.returncode == 0 else [f"status {done.returncode}"]
    complaints += [l for l in done.stderr.decode(errors="replace").splitlines() if l.strip()]
    return complaints


RENDERERS = {"chromium": render_chromium, "rsvg-convert": render_rsvg}

GENERIC_FAMILIES = {"serif", "sans-serif", "monospace", "cursive", "fantasy"}
NO_FONT = "no Japanese monospaced font: install fonts-ipafont-gothic"


def drawing_families(svg):
    """The font families, in order, that the texts of the picture's drawing inherit."""
    for g in ET.parse(svg).getroot().iter(SVG + "g"):
        if g.get("id") == "hand-over" and g.get("font-family"):
            return [f.strip().strip("'\"") for f in g.get("font-family").split(",")]
    return []


def font_for_texts(families):
    """None when the texts are drawn in a Japanese monospaced font, else why not: the first of
    `families` that fontconfig has (as the renderers take them, a generic family being the
    system's choice for it) must cover Japanese and be monospaced (fontconfig's spacing "dual",
    the CJK fonts' half-width and full-width, or "mono")."""
    fc_match = shutil.which("fc-match")
    if not fc_match:
        return "no fc-match to look the fonts up: install fontconfig"
    for family in families:
        done = subprocess.run([fc_match, "-f", "%{family}\t%{spacing}\t%{lang}", family],
                              capture_output=True, timeout=60)
        found, spacing, langs = (done.stdout.decode(errors="replace").split("\t") + ["", ""])[:3]
        names = [n.strip().lower() for n in found.split(",")]
        if family.lower() not in GENERIC_FAMILIES and family.lower() not in names:
            continue  # not there: the renderers try the next one
        monospaced = spacing.strip() in ("90", "100")
        return None if monospaced and "ja" in langs.split("|") else NO_FONT
    return NO_FONT


def png_size(png):
    data = png.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG")
    return struct.unpack(">II", data[16:24])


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


def made_inputs(work):
    """Hand-over files whose texts viewers find hard: huge and tiny font sizes, mirrored and of no
    size; and a picture narrower than its legend. Each with a spot that its text covers."""
    cases = {
        "huge-texts": (["cn0 158798 158798 0 2", 'ch 0 0 1 0 "WWWWWW',
                        "cn0 202107 202107 0 2", 'ch 0 -400000 1 0 "WWWWWW', "0 0 1 1"],
                       (280000, 60000)),
        "tiny-texts": (["cn0 1e-6 1e-6 0 2", 'ch 0 0 1 0 "WWWWWW', "0 0 1e-6 1e-6"],
                       (1.4e-6, 0.3e-6)),
        "mirrored-texts": (["cn0 -10 -10 0 2", 'ch 0 0 1 0 "WWWWWW', "-1 -1 1 1"], (-28, -6)),
        "texts-of-no-size": (["cn0 0 0 0 2", 'ch 0 0 1 0 "WWWWWW', "0 0 100 100"], None),
        "narrow": (["0 0 0 100"], None),
    }
    made = []
    for name, (lines, spot) in cases.items():
        path = work / f"{name}.txt"
        path.write_bytes(b"\xef\xbb\xbf" + "\r\n".join(lines).encode("utf-8") + b"\r\n")
        made.append((name, path, spot))
    return made


def picture_frame(svg):
    root = ET.parse(svg).getroot()
    return (int(root.get("width")), int(root.get("height")),
            tuple(float(v) for v in root.get("viewBox").split()))


def check_demo(render, renderer, svg, work):
    """The centre line, the picked segments and a blank spot of the demo, at SCALE."""
    width, height, (vx, vy, vw, vh) = picture_frame(svg)
    png = work / f"demo-{renderer}.png"
    failures = [f"{renderer}: demo: {c}" for c in render(svg, png, width, height, SCALE)]
    if failures:
        return failures
    pw, ph, pixel = decode_png(png.read_bytes())
    if (pw, ph) != (width * SCALE, height * SCALE):
        return [f"{renderer}: the demo's PNG is {pw} x {ph}, not {width * SCALE} x {height * SCALE}"]
    root = ET.parse(svg).getroot()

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
    if len(checks) != 3:
        failures.append(f"{len(checks)} lines in the picture, not the centre line and two segments")
    for what, (x, y), colour in checks:
        if not found(x, y, colour):
            px, py = at(x, y)
            failures.append(f"{renderer}: {what}: pixel ({px}, {py}) is {pixel(px, py)}, "
                            f"not {colour}")
    bx, by = at(130, 20)  # right of the first segment's end, below the centre line
    blank = [pixel(bx + dx, by + dy) for dx in range(-6, 7) for dy in range(-6, 7)]
    if any(p != BACKGROUND for p in blank):
        failures.append(f"{renderer}: the blank spot ({bx}, {by}) holds "
                        f"{set(blank) - {BACKGROUND}}")
    return failures


def check_picture(render, renderer, svg, png, spot):
    """A PNG of the picture's size; where `spot` is given (None without the font the spots
    need), a dark pixel near it."""
    width, height, (vx, vy, vw, vh) = picture_frame(svg)
    complaints = render(svg, png, width, height, 1)
    if complaints:
        return complaints
    if png_size(png) != (width, height):
        return [f"a PNG of {png_size(png)}, not {(width, height)}"]
    if spot:
        _, _, pixel = decode_png(png.read_bytes())
        px, py = int((spot[0] - vx) / vw * width), int((-spot[1] - vy) / vh * height)
        if not any(near(pixel(px + dx, py + dy), TEXT, 96)
                   for dx in range(-12, 13) for dy in range(-12, 13)):
            return [f"no text near pixel ({px}, {py})"]
    return []


def main():
    view, jwc_try, centre_line = sys.argv[1], sys.argv[2], sys.argv[3]
    source, work = pathlib.Path(sys.argv[4]), pathlib.Path(sys.argv[5])
    work.mkdir(parents=True, exist_ok=True)
    found_at = {"chromium": find_chromium(), "rsvg-convert": find_rsvg()}
    missing = [name for name, path in found_at.items() if not path]

    svg = work / "demo.svg"
    subprocess.run([jwc_try, centre_line, str(source / "examples" / "JWC_TEMP.TXT"), "-o",
                    str(svg)], check=True, capture_output=True)
    if svg.read_bytes() != (source / "docs" / "demo.svg").read_bytes():
        print(f"FAILED: {svg} differs from docs/demo.svg: the demo's picture has changed; run "
              "cmake --workflow --preset demo and copy the picture it prints to docs/demo.svg")
        return 1

    # (name, picture, spot) for every fixture, with each of its replies, and the made files.
    pictures = []
    runs = []
    for handover, replies in fixtures(source):
        runs.append([handover])
        runs.extend([handover, reply] for reply in replies)
    runs = [(" with ".join(str(f.relative_to(source)) for f in files), files, None)
            for files in runs]
    runs += [(name, [path], spot) for name, path, spot in made_inputs(work)]
    for i, (name, files, spot) in enumerate(runs):
        picture = work / f"picture-{i}.svg"
        subprocess.run([view, *map(str, files), "-o", str(picture)], check=True,
                       capture_output=True)
        pictures.append((name, picture, spot))

    no_font = font_for_texts(drawing_families(svg))
    if no_font:
        pictures = [(name, picture, None) for name, picture, _ in pictures]

    failures = []
    for renderer, path in found_at.items():
        if not path:
            continue

        def render(svg_, png_, w, h, scale, _r=RENDERERS[renderer], _p=path):
            return _r(_p, svg_, png_, w, h, scale)

        failures += check_demo(render, renderer, svg, work)
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(
                lambda p: (p[0], check_picture(render, renderer, p[1],
                                               p[1].with_suffix(f".{renderer}.png"), p[2])),
                pictures)
            failures += [f"{renderer}: {name}: {c}" for name, cs in results for c in cs]
    for f in failures:
        print("FAILED:", f)
    rendered = [name for name, path in found_at.items() if path]
    print(f"{len(pictures) + 1} pictures rendered by {', '.join(rendered) or 'nothing'}: "
          f"{len(failures)} failures")
    if failures:
        return 1
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not found (see the top of this script): the "
              "pictures are not rendered by it")
    if no_font:
        print(f"SKIPPED: {no_font} (the texts' spots are not checked)")
    return SKIP if missing or no_font else 0


if __name__ == "__main__":
    sys.exit(main())
