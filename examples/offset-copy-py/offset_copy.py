#!/usr/bin/env python3
"""offset_copy: offset-copy in Python, on the package jwwgaibu. Gives the picked entities back to
the host together with a copy of every picked line segment, circle and text, moved by (10, 10)
and drawn as the host draws what it adds: in its current layer, colour, line type, width, text
kind and font, on layer group 1. The reply is byte for byte that of examples/offset-copy.

The host writes JWC_TEMP.TXT into the tool's folder (here the script's) and starts the tool;
the tool rewrites the file as its reply. With nothing picked it leaves the host's file as it is.
"""
import sys
from pathlib import Path

import jwwgaibu

DX, DY = 10.0, 10.0


def main() -> int:
    handover = Path(__file__).resolve().parent / "JWC_TEMP.TXT"
    try:
        jg = jwwgaibu.TJGdata.open(handover)
    except jwwgaibu.JwwError:
        return 0  # nothing that can be read: the host's file stays as it is
    if jg.EntN == 0:
        return 0

    # The picked entities, read in bulk before anything is appended.
    lines, circles, texts = list(jg.Lines()), list(jg.Circles()), list(jg.Texts())

    # The reply is saved over the hand-over file when the block ends without an error.
    with jg:
        # An appended entity takes the attributes in force, after reading those of the last
        # entity read: A_CurAttr makes them the host's current ones, and A_LGrp then changes the
        # layer group alone.
        jg.A_CurAttr()
        jg.A_LGrp(1)
        for e in lines:
            jg.A_Line(e.x1 + DX, e.y1 + DY, e.x2 + DX, e.y2 + DY)
        for e in circles:
            jg.A_Circle(e.cx + DX, e.cy + DY, e.cr)
        for e in texts:
            # Each text keeps its digit; (x2, y2) is its direction, which the move keeps.
            jg.A_Mbs(e.cc)
            jg.A_Text(e.no, e.x1 + DX, e.y1 + DY, e.x2, e.y2, e.st)
        # Everything back, polylines kept, ending on the host's layer group and layer.
        jg.S_Init()
        jg.S_EntAllp()
    return 0


if __name__ == "__main__":
    sys.exit(main())
