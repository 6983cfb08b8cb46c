"""The records of the hand-over layer as named, typed, immutable values.

The names are the layer's own (``att.LGrp``, ``CrvNo``, ``x1``), as in the C++ header and in
docs/records.md. A record is a :class:`typing.NamedTuple`: compare it, unpack it, and change a
copy with ``_replace`` (``e.att._replace(LGrp=1)``).
"""
from __future__ import annotations

import ctypes
import struct
from enum import IntEnum
from typing import Callable, NamedTuple, Tuple

from . import _native


class Kind(IntEnum):
    """Entity kinds, as in the entity order (:attr:`EntNo.yn`)."""
    LINE = 1
    CIRCLE = 2
    ARC = 3
    TEXT = 4
    POINT = 5
    MARK = 6
    DIM = 7
    BLOCK = 8
    SOLID2 = 9
    SOLID3 = 10
    SOLID4 = 11
    SOLID_C = 12
    SOLID_E = 13
    SOLID_O = 14
    SOLID_G = 15


class ReadStatus(IntEnum):
    """How the last :meth:`~jwwgaibu.TJGdata.OpenTempFile` ended."""
    NOT_READ = 0     #: no reading yet
    READ = 1         #: read to its end, every record applied
    MISSING = 2      #: no such file; nothing changed
    UNREADABLE = 3   #: could not be read; the state is as before
    UNDECODABLE = 4  #: not in its encoding; the state is as before
    OUT_OF_MEMORY = 5  #: memory ran out; the records read up to there are kept


class Attr(NamedTuple):
    """The common attributes of every entity (TJwwEntAttr)."""
    IPNo: int = 0  #: number of the indicated point with which it was picked ("hhp"); 0 none
    LGrp: int = 0  #: layer group 0..15
    Lay: int = 0   #: layer 0..15 within the group
    Col: int = 0   #: colour number (points and marks: point colour; texts: text colour)
    Ltp: int = 0   #: line type number
    Wid: int = 0   #: line width 0..30000
    Attr: int = 0  #: attribute bits 1, 2, 4, 8, 16 ("z1" to "z5")


class Line(NamedTuple):
    """Line segment from (x1, y1) to (x2, y2) (TJwwEntLine)."""
    att: Attr
    CrvNo: int  #: number of its polyline ("pl" counted from 1); 0 for none
    x1: float
    y1: float
    x2: float
    y2: float


class Circle(NamedTuple):
    """Circle: centre (cx, cy), radius cr (TJwwEntCircle)."""
    att: Attr
    cx: float
    cy: float
    cr: float


class Arc(NamedTuple):
    """Arc, the values of the host's "ci" record with seven values (TJwwEntArc)."""
    att: Attr
    cx: float
    cy: float
    cr: float
    sa: float  #: start angle, unconverted
    ea: float  #: end angle, unconverted
    he: float  #: flattening ratio; a reply leaves out 0
    ka: float  #: tilt angle, unconverted


class Text(NamedTuple):
    """Text (TJwwEntText); (x2, y2) is its direction vector, not a second point."""
    att: Attr  #: attributes; att.Col is the text colour
    no: int    #: key code: 0 "ch", 1 "cv", 2 "cs", ... 9 "c2"
    cc: int    #: the text digit 0..8
    cn: int    #: text kind: 1..10 an entry of Mojisyu, 0 a kind with its own size
    mw: float  #: character width
    mh: float  #: character height
    md: float  #: character spacing
    x1: float
    y1: float
    x2: float
    y2: float
    fo: str    #: font name
    st: str    #: the text itself, blanks included


class Point(NamedTuple):
    """Point (TJwwEntPnt); att.Col is the point colour."""
    att: Attr
    px: float
    py: float


class Mark(NamedTuple):
    """Mark, a point drawn as a symbol (TJwwEntMark)."""
    att: Attr
    px: float
    py: float
    bai: float  #: size factor
    ang: float  #: angle, unconverted
    cod: int    #: symbol code -7..11


class Dim(NamedTuple):
    """Dimension: its measuring line and its text (TJwwEntDim)."""
    att: Attr  #: of the dimension: layer group, layer, attribute bits
    lin: Line  #: measuring line, with its own attributes; CrvNo 0
    txt: Text  #: its text, always with no 2 (key "cs")


class Block(NamedTuple):
    """Block insertion; no reply command writes it (TJwwEntBlk)."""
    att: Attr
    px: float
    py: float
    nam: str  #: block name


class Solid2(NamedTuple):
    """Solid given by two points (TJwwEntSld2); att.Col 10 means the RGB colour Color."""
    att: Attr
    Color: int  #: RGB value red + 256 × green + 65536 × blue
    x1: float
    y1: float
    x2: float
    y2: float


class Solid3(NamedTuple):
    """Solid given by three points (TJwwEntSld3)."""
    att: Attr
    Color: int
    x1: float
    y1: float
    x2: float
    y2: float
    x3: float
    y3: float


class Solid4(NamedTuple):
    """Solid given by four points, in their order around it (TJwwEntSld4)."""
    att: Attr
    Color: int
    x1: float
    y1: float
    x2: float
    y2: float
    x3: float
    y3: float
    x4: float
    y4: float


class SolidC(NamedTuple):
    """Circular solid whose last value is a code: "sc" and "se" (TJwwEntSldC)."""
    att: Attr
    Color: int
    cx: float
    cy: float
    cr: float
    he: float  #: flattening ratio
    ka: float  #: tilt angle
    sa: float  #: start angle
    da: float  #: second angle of the record
    fl: int    #: code: "sc" -1, 0, 5 or 100; "se" 0 or 100


class SolidD(NamedTuple):
    """Circular solid whose last value is an inner radius: "so" and "sg" (TJwwEntSldD)."""
    att: Attr
    Color: int
    cx: float
    cy: float
    cr: float
    he: float
    ka: float
    sa: float
    da: float
    ri: float  #: inner radius


class IndPoint(NamedTuple):
    """An indicated point ("hp"); valid where flg is true."""
    flg: bool   #: true when the host handed this point over
    sta: int    #: marker: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
    x: float
    y: float


class EntNo(NamedTuple):
    """One entry of the entity order: the kind and the index in that kind's list."""
    yn: int  #: a :class:`Kind`
    no: int  #: 0-based index in the list of that kind


class MojisyuEntry(NamedTuple):
    """One entry of the text-kind table."""
    MjsW: float  #: character width
    MjsH: float  #: character height
    MjsD: float  #: character spacing
    MjsC: int    #: colour number


# ---- From the library's bytes to records ------------------------------------------------------
# Each kind: a struct format of the C record (native alignment; the records have no hidden
# padding) and a builder from its unpacked values. The bulk copies are unpacked with
# Struct.iter_unpack, far faster than reading ctypes fields one by one.

def _text(p: int, n: int) -> str:
    return ctypes.string_at(p, n).decode("utf-8") if n else ""


_A = Attr._make
_ATTR = "8i"
_LINE = _ATTR + "2i4d"
_TEXT = _ATTR + "4i7dPNPN"


def _line(t: Tuple, o: int = 0) -> Line:
    return Line(_A(t[o:o + 7]), t[o + 8], t[o + 10], t[o + 11], t[o + 12], t[o + 13])


def _text_record(t: Tuple, o: int = 0) -> Text:
    return Text(_A(t[o:o + 7]), t[o + 8], t[o + 9], t[o + 10], *t[o + 12:o + 19],
                _text(t[o + 19], t[o + 20]), _text(t[o + 21], t[o + 22]))


class Layout(NamedTuple):
    """How a kind's records come from the library."""
    ctype: type                           #: the ctypes structure
    one: str                              #: the C function for one record
    many: str                             #: the C function for a range
    unpack: struct.Struct                 #: the C record's bytes
    build: Callable[[Tuple], object]      #: a record from its unpacked values


def _layout(key: str, fmt: str, build: Callable[[Tuple], object]) -> Layout:
    ctype, one, many = _native.RECORDS[key]
    layout = Layout(ctype, one, many, struct.Struct(fmt), build)
    if layout.unpack.size != ctypes.sizeof(ctype):
        raise _native.JwwError(f"jwwgaibu: the layout of {ctype.__name__} does not fit")
    return layout


LAYOUTS = {
    Kind.LINE: _layout("line", _LINE, _line),
    Kind.CIRCLE: _layout("circle", _ATTR + "3d", lambda t: Circle(_A(t[:7]), *t[8:11])),
    Kind.ARC: _layout("arc", _ATTR + "7d", lambda t: Arc(_A(t[:7]), *t[8:15])),
    Kind.TEXT: _layout("text", _TEXT, _text_record),
    Kind.POINT: _layout("point", _ATTR + "2d", lambda t: Point(_A(t[:7]), t[8], t[9])),
    Kind.MARK: _layout("mark", _ATTR + "4d2i", lambda t: Mark(_A(t[:7]), *t[8:13])),
    Kind.DIM: _layout("dim", _ATTR + _LINE + _TEXT,
                      lambda t: Dim(_A(t[:7]), _line(t, 8), _text_record(t, 22))),
    Kind.BLOCK: _layout("block", _ATTR + "2dPN",
                        lambda t: Block(_A(t[:7]), t[8], t[9], _text(t[10], t[11]))),
    Kind.SOLID2: _layout("solid2", _ATTR + "2i4d",
                         lambda t: Solid2(_A(t[:7]), t[8], *t[10:14])),
    Kind.SOLID3: _layout("solid3", _ATTR + "2i6d",
                         lambda t: Solid3(_A(t[:7]), t[8], *t[10:16])),
    Kind.SOLID4: _layout("solid4", _ATTR + "2i8d",
                         lambda t: Solid4(_A(t[:7]), t[8], *t[10:18])),
    Kind.SOLID_C: _layout("solid_c", _ATTR + "2i7d2i",
                          lambda t: SolidC(_A(t[:7]), t[8], *t[10:18])),
    Kind.SOLID_E: _layout("solid_e", _ATTR + "2i7d2i",
                          lambda t: SolidC(_A(t[:7]), t[8], *t[10:18])),
    Kind.SOLID_O: _layout("solid_o", _ATTR + "2i8d",
                          lambda t: SolidD(_A(t[:7]), t[8], *t[10:18])),
    Kind.SOLID_G: _layout("solid_g", _ATTR + "2i8d",
                          lambda t: SolidD(_A(t[:7]), t[8], *t[10:18])),
}
# The entity order, as a list of its own (kind 0 of jww_count).
ORDER = _layout("ent_no", "2i", EntNo._make)


def to_c(at: Attr) -> _native.CAttr:
    """The attributes as the library takes them."""
    return _native.CAttr(*at, 0)
