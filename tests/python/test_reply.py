"""Each reply command's lines through the package, each argument given a value of its own so that
an argument out of its place shows; the appenders' records; the reply file."""
import pytest

import jwwgaibu
from jwwgaibu import (Arc, Attr, Circle, Dim, Line, Mark, Point, Solid2, Solid3, Solid4, SolidC,
                      SolidD, Text)
from conftest import SJIS

# After reading every-kind.TXT and S_Init: CurCol 3, CurLtp 2, CurWid 4 (with "lw"), CurMjs 0
# with 2.5 3 0.5 6, CurFont "<ＭＳ 明朝>", the area -10 -20 410 290.
COMMANDS = [
    ([("SendMem", "a\rb\nc 扉")], ["a b c 扉"]),
    ([("S_Comment", "角度：22.5°")], ["h#角度：22.5°"]),
    ([("S_Area",)], ["hn -10 -20 410 290"]),
    ([("S_LGrp", 10), ("S_Lay", 15)], ["lgA", "lyF"]),
    ([("S_LGrp", 3), ("S_Lay", 2), ("S_LGrp", 4), ("S_Lay", 2)], ["lg3", "ly2", "lg4", "ly2"]),
    ([("S_Col", 12, 1), ("S_Col", 0, 1), ("S_Col", 12)], ["lc103", "lc3", "lc12"]),
    ([("S_Ltp", 19, 1), ("S_Ltp", 18, 1), ("S_Ltp", 0, 1)], ["lt31", "lt19", "lt2"]),
    ([("S_Wid", -1), ("S_Wid", 30001)], ["lw4", "lw0"]),
    ([("S_Mjs", 0, 2.5, 3.5, 0.25, 7)], ["cn0 2.5 3.5 0.25 7"]),
    ([("S_Mjs", 3, 9, 9, 9, 5), ("S_Mjs", 11, 1, 1, 1, 1)], ["cn3", "cn0 2.5 3 0.5 6"]),
    ([("S_Mjs", 0, 1, 2, 3, 12, 1)], ["cn0 1 2 3 103"]),
    ([("S_Mbs", 9), ("S_Mbs", 4)], ["cc0", "cc4"]),
    ([("S_Font", ""), ("S_Font", "ＭＳ ゴシック")], ['cn"$<ＭＳ 明朝>', 'cn"$ＭＳ ゴシック']),
    ([("S_PCol", 12, 1), ("S_PCol", 5)], ["pn103", "pn5"]),
    ([("S_SCol", 65280), ("S_Col", 2), ("S_SCol", -5)], ["lc10 65280", "lc2", "lc10 0"]),
    ([("S_SColRGB", 255, 128, 0)], ["lc10 33023"]),
    ([("S_Attr", 24), ("S_Attr", 31)], ["z5", "z1", "z2", "z3", "z5"]),
    ([("S_Attr", True, False, True, True, False)], ["z1", "z3", "z4"]),
    ([("S_Attr", 1, 2, 0, 1, 1)], ["z1", "z2", "z5"]),
    ([("S_Line", 1, 2, 3, 4), ("S_Line", 0, 0, 1e-11, 1e-11)], ["1 2 3 4"]),
    ([("S_PLineStart",), ("S_PLineEnd",)], ["pl", "#"]),
    ([("S_PLineSet", 0, 0, 1, 0), ("S_PLineSet", 1, 0, 1, 2), ("S_PLine",), ("S_PLineReset",),
      ("S_PLine",)], ["pl", "0 0 1 0", "1 0 1 2", "#"]),
    ([("S_Ten", 1.5, -2)], ["pt 1.5 -2"]),
    ([("S_Mark", 1, 2, 3, 4, 5), ("S_Mark", 1, 2, 0, 4, 12)], ["pt 1 2 3 4 5", "pt 1 2 1 4 -3"]),
    ([("S_Circle", 1, 2, 3), ("S_Circle", 1, 2, -3)], ["ci 1 2 3"]),
    ([("S_Arc", 1, 2, 3, 4, 5, 6, 7)], ["ci 1 2 3 4 5 6 7"]),
    ([("S_Text", 3, 1, 2, 3, 4, " 扉 W800"), ("S_Text", 12, 1, 2, 3, 4, "x"),
      ("S_Text", 0, 1, 2, 0, 0, "y"), ("S_Text", 0, 1, 2, 1, 0, " \u3000")],
     ['cr 1 2 3 4 " 扉 W800', 'ch 1 2 3 4 "x']),
    ([("S_Dim", 0, 0, 3, 4, 5, 6, 7, 8, "")], ["msg", "0 0 3 4", 'cs 5 6 7 8 "5']),
    ([("S_Dim", 0, 0, 3, 4, 5, 6, 7, 8, "幅 5m")], ["msg", "0 0 3 4", 'cs 5 6 7 8 "幅 5m']),
    ([("S_Solid2", 1, 2, 3, 4)], ["sl 1 2 3 4"]),
    ([("S_Solid3", 1, 2, 3, 4, 5, 6)], ["sl 1 2 3 4 5 6"]),
    ([("S_Solid4", 1, 2, 3, 4, 5, 6, 7, 8), ("S_Solid4", 1, 2, 1, 2, 5, 6, 7, 8)],
     ["sl 1 2 3 4 5 6 7 8", "sl 1 2 5 6 7 8"]),
    ([("S_SolidC", 1, 2, 3, 4, 5, 6, 7, 5), ("S_SolidC", 1, 2, 3, 4, 5, 6, 7, 1)],
     ["sc 1 2 3 4 5 6 7 5"]),
    ([("S_SolidD", 1, 2, 3, 4, 5, 6, 7, 100)], ["se 1 2 3 4 5 6 7 100"]),
    ([("S_SolidO", 1, 2, 3, 4, 5, 6, 7, 2)], ["so 1 2 3 4 5 6 7 2"]),
    ([("S_SolidG", 1, 2, 3, 4, 5, 6, 7, 2.5)], ["sg 1 2 3 4 5 6 7 2.5"]),
    ([("S_Line", 1, 2, 3, 4), ("StopJwwGaibu",), ("S_Ten", 1, 2)], ["pt 1 2"]),
]


@pytest.mark.parametrize("steps,lines", COMMANDS, ids=[steps[0][0] for steps, _ in COMMANDS])
def test_reply_commands(every_kind, steps, lines):
    for name, *args in steps:
        getattr(every_kind, name)(*args)
    assert list(every_kind.ReplyLines()) == lines


AT = Attr(7, 1, 2, 3, 4, 5, 16)
# A fresh object: layer group 0, layer 0, colour 1, line type 1, width 0, point colour 1, solid
# colour 0, text kind 1 (Mojisyu[1]: 3, 3, 0, colour 2), digit 0, the default font.
WORKING = Attr(0, 0, 0, 1, 1, 0, 0)
FONT = "<ＭＳ ゴシック>"
APPENDERS = [
    ("A_Line", (1, 2, 3, 4), None, "Lines", Line(WORKING, 0, 1, 2, 3, 4)),
    ("A_Line", (1, 2, 3, 4), AT, "Lines", Line(AT, 0, 1, 2, 3, 4)),
    ("A_Ten", (1, 2), None, "Points", Point(WORKING, 1, 2)),
    ("A_Ten", (1, 2), AT, "Points", Point(AT, 1, 2)),
    ("A_Mark", (1, 2, 0, 4, 12), None, "Marks", Mark(WORKING, 1, 2, 1.0, 4, -3)),
    ("A_Mark", (1, 2, 3, 4, 5), AT, "Marks", Mark(AT, 1, 2, 3, 4, 5)),
    ("A_Circle", (1, 2, 3), AT, "Circles", Circle(AT, 1, 2, 3)),
    ("A_Arc", (1, 2, 3, 4, 5, 0, 7), None, "Arcs", Arc(WORKING, 1, 2, 3, 4, 5, 1.0, 7)),
    ("A_Arc", (1, 2, 3, 4, 5, 6, 7), AT, "Arcs", Arc(AT, 1, 2, 3, 4, 5, 6, 7)),
    ("A_Text", (12, 1, 2, 3, 4, " 扉 "), None, "Texts",
     Text(WORKING._replace(Col=2), 0, 0, 1, 3, 3, 0, 1, 2, 3, 4, FONT, " 扉 ")),
    ("A_Text", (5, 1, 2, 3, 4, "扉"), AT, "Texts", Text(AT, 5, 0, 1, 3, 3, 0, 1, 2, 3, 4, FONT,
                                                      "扉")),
    ("A_Dim", (0, 0, 3, 4, 5, 6, 7, 8, ""), AT, "Dims",
     Dim(AT, Line(AT, 0, 0, 0, 3, 4),
         Text(AT._replace(Col=2), 2, 0, 1, 3, 3, 0, 5, 6, 7, 8, FONT, "5"))),
    ("A_Solid2", (1, 2, 3, 4), None, "Solids2", Solid2(WORKING, 0, 1, 2, 3, 4)),
    ("A_Solid3", (1, 2, 3, 4, 5, 6), AT, "Solids3", Solid3(AT, 0, 1, 2, 3, 4, 5, 6)),
    ("A_Solid4", (1, 2, 3, 4, 5, 6, 7, 8), None, "Solids4",
     Solid4(WORKING, 0, 1, 2, 3, 4, 5, 6, 7, 8)),
    ("A_SolidC", (1, 2, 3, 4, 5, 6, 7, 5), None, "SolidsC",
     SolidC(WORKING, 0, 1, 2, 3, 4, 5, 6, 7, 5)),
    ("A_SolidD", (1, 2, 3, 4, 5, 6, 7, 100), AT, "SolidsE", SolidC(AT, 0, 1, 2, 3, 4, 5, 6, 7,
                                                                    100)),
    ("A_SolidO", (1, 2, 3, 4, 5, 6, 7, 2), None, "SolidsO",
     SolidD(WORKING, 0, 1, 2, 3, 4, 5, 6, 7, 2)),
    ("A_SolidG", (1, 2, 3, 4, 5, 6, 7, 2.5), AT, "SolidsG",
     SolidD(AT, 0, 1, 2, 3, 4, 5, 6, 7, 2.5)),
]


_KINDS = {"Lines": "LINE", "Points": "POINT", "Marks": "MARK", "Circles": "CIRCLE",
          "Arcs": "ARC", "Texts": "TEXT", "Dims": "DIM", "Solids2": "SOLID2",
          "Solids3": "SOLID3", "Solids4": "SOLID4", "SolidsC": "SOLID_C", "SolidsE": "SOLID_E",
          "SolidsO": "SOLID_O", "SolidsG": "SOLID_G"}


@pytest.mark.parametrize("name,args,at,kind,record", APPENDERS,
                         ids=[f"{a[0]}{'_at' if a[2] else ''}" for a in APPENDERS])
def test_appenders(name, args, at, kind, record):
    jg = jwwgaibu.TJGdata()
    getattr(jg, name)(*args, at=at)
    assert list(getattr(jg, kind)()) == [record]
    assert list(jg.EntityOrder()) == [(int(jwwgaibu.Kind[_KINDS[kind]]), 0)]


def test_setters_reach_the_next_entities():
    jg = jwwgaibu.TJGdata()
    jg.A_LGrp(3)
    jg.A_Lay(4)
    jg.A_Col(12, 1)
    jg.A_Ltp(12, 1)
    jg.A_Wid(40000)
    jg.A_Attr(24)
    jg.A_Line(0, 0, 1, 1)
    assert jg.Lines()[0].att == Attr(0, 3, 4, 103, 13, 0, 16) and jg.aCol == 65280
    jg.A_SColRGB(255, 0, 300)
    jg.A_Solid2(0, 0, 1, 1)
    assert jg.Solids2()[0].Color == 255 and jg.aSCol == 255
    jg.A_PCol(5)
    jg.A_Ten(1, 1)
    assert jg.Points()[0].att.Col == 5
    jg.A_Mjs(0, 2.5, 2.25, 0.5, 4)
    jg.A_Mbs(9)
    jg.A_Font("ＭＳ 明朝")
    jg.A_Text(0, 1, 1, 1, 0, "t")
    t = jg.Texts()[0]
    assert (t.cn, t.mw, t.mh, t.md, t.att.Col, t.cc, t.fo) == (0, 2.5, 2.25, 0.5, 4, 0, "ＭＳ 明朝")
    # Degenerate entities are not appended.
    jg.A_Circle(0, 0, 0)
    jg.A_Line(0, 0, 1e-11, 0)
    assert jg.EntCircN == 0 and jg.EntLineN == 1


def test_the_reply_file(tmp_path, every_kind):
    every_kind.S_Line(0, 0, 1.5, -2)
    every_kind.S_Comment("角度：22.5°")
    path = tmp_path / "返信 ファイル.TXT"
    every_kind.SaveTempFile(path)
    every_kind.SaveTempFile(path)  # the reply stays: the same file again
    assert path.read_bytes() == b"\xef\xbb\xbf" + "0 0 1.5 -2\r\nh#角度：22.5°\r\n".encode()
    # A hand-over file in Shift_JIS gets its reply in Shift_JIS; an empty reply is "hq".
    jg = jwwgaibu.TJGdata.open(SJIS)
    assert not jg.MojiCode
    jg.S_Comment("扉")
    jg.SaveTempFile(path)
    assert path.read_bytes() == "h#扉\r\n".encode("cp932")
    jg.StopJwwGaibu()
    jg.SaveTempFile(path)
    assert path.read_bytes() == b"hq\r\n"


def test_number_texts():
    assert jwwgaibu.TextToInt("  42") == 42 and jwwgaibu.TextToInt("$FFFFFFFF") == -1
    assert jwwgaibu.TextToInt("42 ") == 0 and jwwgaibu.TextToFloat("1.5e3") == 1500.0
    assert jwwgaibu.TextToFloat("1,5") == 0.0
    assert jwwgaibu.IntToText(-17) == "-17" and jwwgaibu.FloatToText(1 / 3) == "0.333333333333333"
    assert jwwgaibu.FloatToText(0.00001) == "1E-5" and jwwgaibu.FloatToText(float("nan")) == "NAN"
    assert jwwgaibu.FloatToFixed(8, 45) == "45.00000000" and jwwgaibu.FloatToFixed(0, 2.5) == "3"
    assert jwwgaibu.FloatToFixed(300, 1.5) == "1." + "5" + "0" * 299  # past the first buffer
    assert jwwgaibu.TrimZeros("30.50000000") == "30.5" and jwwgaibu.TrimZeros("1.2300E-5") == \
        "1.23E-5"
    # Two full-width characters, two half-width ones and three spacings.
    assert jwwgaibu.TextRunLength("寝室ab", 4.0, 0.5) == 4 + 4 + 2 + 2 + 3 * 0.5
    assert jwwgaibu.TextRunLength("", 4.0, 0.5) == 0.0


def test_current_attributes_reach_the_next_entities():
    jg = jwwgaibu.TJGdata.open(SJIS)
    jg.A_CurAttr()
    jg.A_Line(0, 0, 1, 1)
    jg.A_Text(0, 1, 1, 1, 0, "t")
    line, text = jg.Lines()[-1], jg.Texts()[-1]
    assert (line.att.LGrp, line.att.Lay, line.att.Col, line.att.Ltp, line.att.Wid) == \
        (jg.CurLGrp, jg.CurLay, jg.CurCol, jg.CurLtp, jg.CurWid) == (3, 1, 2, 1, 1)
    assert (text.cn, text.fo) == (jg.CurMjs, jg.CurFont) == (4, "ＭＳ 明朝")
