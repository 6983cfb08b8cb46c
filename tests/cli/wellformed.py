#!/usr/bin/env python3
"""Every picture jwc-view draws is well-formed XML, an SVG 1.1 document with a viewBox, and so is
every interactive page (OUT.html), which holds that picture, its table as JSON and its one script.

    wellformed.py [--few] [--runner PROGRAM ...] [--drive D:] JWC-VIEW SOURCE_DIR WORK_DIR

With --few only the examples and the made inputs are drawn; --runner puts a program before
JWC-VIEW and --drive a drive before the paths it gets (Wine and Z:, for the Windows build).

Draws every fixture hand-over file of the tests and the examples, each with its expected replies,
every fuzz regression input (as a hand-over file and as a reply), and hand-over files made here
whose texts and names hold what XML cannot take as it is: markup characters, control characters,
unpaired surrogates, non-characters. Each picture is parsed with Python's XML parser (expat). An
input that jwc-view refuses must get one line on standard error and no picture. Of each page: the
picture inside it is the SVG of the same files, its table is JSON that holds no markup character,
and its Content-Security-Policy forbids every fetch and allows its one script by that script's
SHA-256.
"""
import base64
import hashlib
import json
import math
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
XHTML = "{http://www.w3.org/1999/xhtml}"


def fixtures(source):
    """(hand-over file, [replies]) of the tests and the examples."""
    found = []
    for handover in sorted((source / "tests" / "e2e" / "cases").glob("*/JWC_TEMP.TXT")):
        found.append((handover, sorted(handover.parent.glob("expected*/JWC_TEMP.TXT"))))
    # The reply tests of the example tools and of the new-tool template.
    for test in [*sorted((source / "examples").glob("*/test")), source / "cmake" / "new-tool" / "test"]:
        found.append((test / "JWC_TEMP.TXT", [test / "reply.TXT"]))
    found.append((source / "examples" / "JWC_TEMP.TXT", []))
    return found


def utf16(lines):
    """Lines as UTF-16 LE with a byte-order mark; str may hold lone surrogates."""
    text = "\r\n".join(lines) + "\r\n"
    return b"\xff\xfe" + text.encode("utf-16-le", "surrogatepass")


def made_inputs(work):
    """Hand-over files whose texts, names and fonts need escaping or replacing."""
    awkward = ["a & b < c > d \" e ' f", "]]> <![CDATA[ x", "\x01\x02\x1f\x7f\x85 tab\tend",
               "lone \ud800 high", "lone \udc00 low", "pair \U0001f600 ok", "\ufffe\uffff",
               "角度：22.5°", "&amp; &#0; &#xD800;", "</script><script>x()</script> <!-- -->",
               "\u2028 \u2029 \u202e bidi \u202c"]
    lines = ["lgn" + awkward[0], "lyn" + awkward[1], 'cn"$<' + awkward[0] + ">"]
    for i, text in enumerate(awkward):
        lines.append(f'ch {i} {i} 1 0 "{text}')
        lines.append(f"BL {i} -{i} {text.replace(' ', '_')}")
    lines.append("0 0 10 10")
    path = work / "awkward-utf16.txt"
    path.write_bytes(utf16(lines))
    utf8 = work / "awkward-utf8.txt"
    utf8.write_bytes(b"\xef\xbb\xbf" + "\r\n".join(
        l for l in lines if "\ud800" not in l and "\udc00" not in l).encode("utf-8"))
    return [path, utf8]


def check_picture(path):
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        raise ValueError("not an SVG 1.1 document")
    box = [float(v) for v in root.get("viewBox").split()]
    if len(box) != 4 or not all(math.isfinite(v) for v in box) or box[2] <= 0 or box[3] <= 0:
        raise ValueError(f"viewBox {root.get('viewBox')}")


def check_page(path, svg_path):
    text = path.read_text(encoding="utf-8")
    root = ET.fromstring(text)
    if root.tag != XHTML + "html":
        raise ValueError("not an XHTML document")
    pictures = root.findall(f".//{XHTML}div[@id='view']/{SVG}svg")
    if len(pictures) != 1:
        raise ValueError(f"{len(pictures)} pictures")
    # The page holds the picture as jwc-view draws it, without its XML declaration.
    svg = svg_path.read_text(encoding="utf-8").split("\n", 1)[1]
    if svg not in text:
        raise ValueError("the picture is not the SVG of the same files")
    scripts = root.findall(f".//{XHTML}script")
    if len(scripts) != 2 or scripts[0].get("type") != "application/json":
        raise ValueError(f"{len(scripts)} scripts")
    data = "".join(scripts[0].itertext())
    if any(c in data for c in "<>&\u2028\u2029"):
        raise ValueError("the table holds a character it must escape")
    table = json.loads(data)
    if not table["states"] or len(table["states"][0]["kind"]) != len(table["states"][0]["code"]):
        raise ValueError("a table without its states")
    policy = [m.get("content") for m in root.iter(XHTML + "meta")
              if m.get("http-equiv") == "Content-Security-Policy"]
    start = text.index("<script>") + len("<script>")
    own = text[start:text.index("</script>", start)]
    digest = base64.b64encode(hashlib.sha256(own.encode("utf-8")).digest()).decode()
    if len(policy) != 1 or "default-src 'none'" not in policy[0] or \
            f"script-src 'sha256-{digest}'" not in policy[0]:
        raise ValueError(f"the policy {policy}")


def main():
    args = sys.argv[1:]
    few = "--few" in args
    args = [a for a in args if a != "--few"]
    runner, drive = [], ""
    while args and args[0] in ("--runner", "--drive"):
        if args[0] == "--runner":
            runner.append(args[1])
        else:
            drive = args[1]
        args = args[2:]
    view, source, work = args[0], pathlib.Path(args[1]), pathlib.Path(args[2])
    work.mkdir(parents=True, exist_ok=True)
    runs = []
    for handover, replies in fixtures(source):
        runs.append([handover])
        runs.extend([handover, reply] for reply in replies)
    regressions = sorted(p for p in (source / "fuzz" / "regressions").iterdir()
                         if p.is_file() and p.name != "README")
    if few:
        runs = [[source / "examples" / "JWC_TEMP.TXT"]]
        regressions = []
    example = source / "examples" / "JWC_TEMP.TXT"
    for r in regressions:
        runs.extend([[r], [example, r]])
    runs.extend([p] for p in made_inputs(work))
    for p in made_inputs(work):
        runs.append([example, p])

    failures, drawn, refused = [], 0, 0
    for i, files in enumerate(runs):
        picture = work / f"picture-{i}.svg"
        picture.unlink(missing_ok=True)
        named = [drive + str(f) for f in files]
        done = subprocess.run([*runner, view, *named, "-o", drive + str(picture)],
                              capture_output=True)
        name = " with ".join(str(f.relative_to(source) if source in f.parents else f.name)
                             for f in files)
        if done.returncode == 0:
            page = work / f"page-{i}.html"
            page.unlink(missing_ok=True)
            written = subprocess.run([*runner, view, *named, "-o", drive + str(page)],
                                     capture_output=True)
            try:
                check_picture(picture)
                if written.returncode != 0:
                    raise ValueError(f"no page: {written.stderr!r}")
                check_page(page, picture)
                drawn += 1
            except (ET.ParseError, ValueError, AttributeError, KeyError, IndexError) as e:
                failures.append(f"{name}: {e}")
        elif done.returncode == 1 and done.stderr.count(b"\n") == 1 and not picture.exists():
            refused += 1
        else:
            failures.append(f"{name}: status {done.returncode}, {done.stderr!r}")
    for f in failures:
        print("FAILED", f)
    print(f"{drawn} pictures and their pages well-formed, {refused} inputs refused with one line, "
          f"{len(failures)} failed")
    return 1 if failures or drawn < (5 if few else 30) else 0


if __name__ == "__main__":
    sys.exit(main())
