"""Class :class:`TJGdata`: the hand-over state of one run, on the C interface."""
from __future__ import annotations

import ctypes
import os
import weakref
from array import array
from ctypes import byref, c_int32
from typing import (Iterator, List, Optional, Sequence, Tuple, TypeVar, Union,
                    overload)

from . import _native
from ._native import check, lib
from .errors import ClosedError, InvalidArgumentError
from .records import (LAYOUTS, ORDER, Arc, Attr, Block, Circle, Dim, EntNo, IndPoint, Kind,
                      Layout, Line, Mark, MojisyuEntry, Point, ReadStatus, Solid2, Solid3,
                      Solid4, SolidC, SolidD, Text, to_c)

T = TypeVar("T")
PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

_INT32_MIN, _INT32_MAX = -(1 << 31), (1 << 31) - 1


def _i32(value: int, name: str) -> int:
    """An integer argument, which the library takes as 32 bits."""
    if not _INT32_MIN <= value <= _INT32_MAX:
        raise InvalidArgumentError(f"{name} = {value} does not fit in 32 bits")
    return value


def _utf8(text: str, name: str) -> bytes:
    """A text argument as the library takes it: UTF-8, ending at a NUL."""
    if not isinstance(text, str):
        raise TypeError(f"{name} must be a str, not {type(text).__name__}")
    if "\0" in text:
        raise InvalidArgumentError(f"{name} holds a NUL character, which no line can carry")
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError as error:
        raise InvalidArgumentError(f"{name} is no valid Unicode text: {error}") from None


def _path(path: PathLike) -> Tuple[bytes, str]:
    """A path as the library takes it (UTF-8 on Windows, the system's bytes elsewhere), and as
    the messages name it."""
    raw = os.fsencode(path)
    if b"\0" in raw:
        raise InvalidArgumentError(f"the path {raw!r} holds a NUL character")
    return raw, os.fsdecode(raw)


class EntityList(Sequence[T]):
    """The stored entities of one kind, as they were when the list was made
    (:meth:`TJGdata.Lines` and its kin): ``len``, indexing, slices and iteration.

    Iteration and slices copy the records from the library in bulk, many at a time, and are the
    way to walk a list. Indexing one entry asks the library for that one record: the slow path,
    meant for a few. :meth:`columns` gives numeric fields of every record without making a
    record at all, the fastest way through a large drawing.

    The lists only grow, so a list stays valid: entities appended later are not in it (call
    ``Lines()`` again to see them).
    """

    _CHUNK = 4096  # records per bulk call while iterating

    def __init__(self, owner: "TJGdata", layout: Layout, count: int) -> None:
        self._owner = owner
        self._layout = layout
        self._count = count

    def __len__(self) -> int:
        return self._count

    @overload
    def __getitem__(self, index: int) -> T: ...

    @overload
    def __getitem__(self, index: slice) -> List[T]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[T, List[T]]:
        if isinstance(index, slice):
            start, stop, step = index.indices(self._count)
            if step == 1:
                return self._range(start, max(start, stop))
            return [self[i] for i in range(start, stop, step)]
        i = index.__index__()
        if i < 0:
            i += self._count
        if not 0 <= i < self._count:
            raise IndexError(f"index {index} out of range for {self._count} entries")
        record = self._layout.ctype()
        check(getattr(lib, self._layout.one)(self._owner._live(), i, byref(record)),
              f"reading entry {i}")
        return self._layout.build(self._layout.unpack.unpack(bytes(record)))

    def __iter__(self) -> Iterator[T]:
        for start in range(0, self._count, self._CHUNK):
            yield from self._range(start, min(self._count, start + self._CHUNK))

    def _copy(self, start: int, stop: int, buffer: Optional[bytearray] = None) -> memoryview:
        """The C records start .. stop - 1, copied from the library in one call, into `buffer`
        when it is given (and large enough), else into a new one."""
        size = ctypes.sizeof(self._layout.ctype)
        n = stop - start
        if buffer is None:
            buffer = bytearray(size * n)
        if n > 0:
            array_type = self._layout.ctype * n
            check(getattr(lib, self._layout.many)(self._owner._live(), start, n,
                                                  array_type.from_buffer(buffer)),
                  f"reading entries {start} to {stop}")
        return memoryview(buffer)[:size * n]

    def _range(self, start: int, stop: int) -> List[T]:
        build = self._layout.build
        return [build(t) for t in self._layout.unpack.iter_unpack(self._copy(start, stop))]

    _COLUMN_CHUNK = 65536  # records per bulk call of columns(): a buffer that stays small

    def columns(self, *names: str) -> Tuple[array, ...]:
        """Numeric fields of every record, one array per name, read in bulk without making a
        record: ``x1, y1 = jg.Lines().columns("x1", "y1")``; nested names for the attributes and
        the parts of a dimension (``"att.LGrp"``, ``"lin.x2"``). A real field gives an
        ``array('d')`` of floats, an integer field an ``array('i')``: ``len``, indexing,
        iteration, ``sum``, and the buffer protocol (``numpy.frombuffer``). The fastest way
        through a large drawing."""
        size = ctypes.sizeof(self._layout.ctype)
        picks = []
        for name in names:
            ctype, offset = self._layout.ctype, 0
            for part in name.split("."):
                field = getattr(ctype, part, None)
                kinds = dict(ctype._fields_)
                if field is None or part not in kinds:
                    raise InvalidArgumentError(f"the records have no field {name!r}")
                offset += field.offset
                ctype = kinds[part]
            if ctype is ctypes.c_double:
                picks.append(("d", offset // 8, size // 8))
            elif ctype is ctypes.c_int32:
                picks.append(("i", offset // 4, size // 4))
            else:
                raise InvalidArgumentError(f"{name!r} is no numeric field")
        out = tuple(array(code) for code, _, _ in picks)
        buffer = bytearray(size * min(self._count, self._COLUMN_CHUNK))
        for start in range(0, self._count, self._COLUMN_CHUNK):
            data = self._copy(start, min(self._count, start + self._COLUMN_CHUNK), buffer)
            views = {"d": data.cast("d"), "i": data.cast("i")}
            for column, (code, first, step) in zip(out, picks):
                column.frombytes(views[code][first::step].tobytes())
        return out

    def __repr__(self) -> str:
        return f"<{len(self)} {self._layout.ctype.__name__[1:]} records>"


class TJGdata:
    """The hand-over state of one run: what the host handed over, the reply being built, and the
    entities appended in memory. The methods are the layer's, with the same names, arguments and
    effects (docs/records.md lists every record and reply line); texts are ``str``.

    A tool reads the hand-over file, looks at what was read, builds its reply and saves it::

        with jwwgaibu.TJGdata.open(folder / "JWC_TEMP.TXT") as jg:
            jg.S_Init()
            jg.S_Line(0, 0, 100, 0)
        # saved over the same file when the block ended without an error

    An object is used by one thread at a time. :meth:`close` (or the end of a ``with`` block, or
    the garbage collector) frees it.
    """

    def __init__(self) -> None:
        handle = ctypes.c_void_p()
        check(lib.jww_create(byref(handle)), "making a TJGdata")
        self._handle: Optional[ctypes.c_void_p] = handle
        self._free = weakref.finalize(self, lib.jww_free, handle)
        self._reply_path: Optional[PathLike] = None
        self._write_reply = True
        self._settings: Optional[_native.CSettings] = None
        self._current: Optional[_native.CCurrent] = None

    @classmethod
    def open(cls, path: PathLike) -> "TJGdata":
        """A new object with the hand-over file `path` read (:meth:`OpenTempFile`); as a
        ``with`` block it saves its reply over that file."""
        jg = cls()
        jg.OpenTempFile(path)
        return jg

    def _live(self) -> ctypes.c_void_p:
        if self._handle is None:
            raise ClosedError("this TJGdata was closed")
        return self._handle

    def close(self) -> None:
        """Frees the state; a closed object raises :class:`~jwwgaibu.ClosedError` on use."""
        self._handle = None
        self._free()

    # ---- The with block ----------------------------------------------------------------------

    def reply_to(self, path: PathLike) -> "TJGdata":
        """Names the file that the ``with`` block saves the reply to (by default the file last
        read), and returns the object: ``with jg.reply_to(path): ...``."""
        self._reply_path = path
        return self

    def no_reply(self) -> None:
        """Ends the ``with`` block without saving: the host finds its own file unchanged."""
        self._write_reply = False

    def __enter__(self) -> "TJGdata":
        self._live()
        if self._reply_path is None:
            raise InvalidArgumentError(
                "no file to save the reply to: read one with OpenTempFile, or name it with "
                "reply_to()")
        self._write_reply = True
        return self

    def __exit__(self, kind: object, error: object, traceback: object) -> None:
        try:
            if kind is None and self._write_reply and self._reply_path is not None:
                self.SaveTempFile(self._reply_path)
        finally:
            self.close()

    # ---- Reading -----------------------------------------------------------------------------

    def _stored(self) -> None:
        """After the store changed: the settings are read anew."""
        self._settings = None
        self._current = None

    def OpenTempFile(self, path: PathLike) -> None:
        """Reads the hand-over file and applies its records in file order (a second call reads
        another file on top). The encoding comes from a byte-order mark; without one, the ANSI
        code page: on Windows the system's, elsewhere 932 (Shift_JIS) or the number in the
        environment variable ``JWW_ANSI_CODEPAGE``.

        Raises :class:`~jwwgaibu.FileMissingError`, :class:`~jwwgaibu.FileUnreadableError`,
        :class:`~jwwgaibu.FileUndecodableError` (nothing read) or
        :class:`~jwwgaibu.OutOfMemoryError` (what was read up to there is kept)."""
        raw, name = _path(path)
        self._stored()
        self._reply_path = path
        check(lib.jww_OpenTempFile(self._live(), raw), f"reading the hand-over file {name!r}",
              name)

    def ReadStatus(self) -> ReadStatus:
        """How the last :meth:`OpenTempFile` ended."""
        status = c_int32()
        check(lib.jww_ReadStatus(self._live(), byref(status)), "ReadStatus")
        return ReadStatus(status.value)

    def _settings_record(self) -> _native.CSettings:
        if self._settings is None:
            s = _native.CSettings()
            check(lib.jww_get_settings(self._live(), byref(s), ctypes.sizeof(s)), "settings")
            self._settings = s
        return self._settings

    def _current_record(self) -> _native.CCurrent:
        if self._current is None:
            c = _native.CCurrent()
            check(lib.jww_get_current(self._live(), byref(c), ctypes.sizeof(c)), "current")
            self._current = c
        return self._current

    @property
    def MojiCode(self) -> bool:
        """True when the hand-over file was read as UTF-8: the reply is then UTF-8 too."""
        return bool(self._settings_record().MojiCode)

    @property
    def Zusun(self) -> bool:
        """Set by a "bz" record; the write-back then repeats it."""
        return bool(self._settings_record().Zusun)

    @property
    def WidF(self) -> bool:
        """True once the file held an "lw" record; without it no reply carries a line width."""
        return bool(self._settings_record().WidF)

    @property
    def IPointN(self) -> int:
        """Number of "hp" records accepted (a point given twice counts twice)."""
        return self._settings_record().IPointN

    @property
    def ZumenFile(self) -> str:
        """The drawing file's name ("file="), blanks kept."""
        return _native.string(self._settings_record().ZumenFile)

    @property
    def Jikukaku(self) -> float:
        """The value of the "hk" record."""
        return self._settings_record().Jikukaku

    @property
    def LGrpScale(self) -> Tuple[float, ...]:
        """Scale of each layer group 0..15 ("hs"), 1.0 by default."""
        return tuple(self._settings_record().LGrpScale)

    @property
    def ZumenXsize(self) -> float:
        """Drawing width ("hzs"), 1189 by default."""
        return self._settings_record().ZumenXsize

    @property
    def ZumenYsize(self) -> float:
        """Drawing height ("hzs"), 841 by default."""
        return self._settings_record().ZumenYsize

    @property
    def Mojisyu(self) -> Tuple[MojisyuEntry, ...]:
        """The text-kind table: entries 1..10 for text kinds 1..10; entry 0 unused."""
        return tuple(MojisyuEntry(m.MjsW, m.MjsH, m.MjsD, m.MjsC)
                     for m in self._settings_record().Mojisyu)

    @property
    def AreaX1(self) -> float:
        """Area corner x1 ("hn")."""
        return self._settings_record().AreaX1

    @property
    def AreaY1(self) -> float:
        """Area corner y1 ("hn")."""
        return self._settings_record().AreaY1

    @property
    def AreaX2(self) -> float:
        """Area corner x2 ("hn")."""
        return self._settings_record().AreaX2

    @property
    def AreaY2(self) -> float:
        """Area corner y2 ("hn")."""
        return self._settings_record().AreaY2

    @property
    def RGB(self) -> Tuple[int, ...]:
        """The colour table ("hrgb"), entries 1..356 in file order; entry 0 unused."""
        return tuple(self._settings_record().RGB)

    @property
    def LGrpStat(self) -> Tuple[int, ...]:
        """State of each layer group 0..15 ("lg" field 1)."""
        return tuple(self._settings_record().LGrpStat)

    @property
    def LayStat(self) -> Tuple[int, ...]:
        """State of each layer ("ly" field 1), index layer group × 16 + layer."""
        return tuple(self._settings_record().LayStat)

    @property
    def LGrpName(self) -> Tuple[str, ...]:
        """Name of each layer group 0..15 ("lgn")."""
        return tuple(_native.string(s) for s in self._settings_record().LGrpName)

    @property
    def LayName(self) -> Tuple[str, ...]:
        """Name of each layer ("lyn"), index as LayStat."""
        return tuple(_native.string(s) for s in self._settings_record().LayName)

    @property
    def CurLGrp(self) -> int:
        """The host's current layer group: the first "lg" record."""
        return self._current_record().CurLGrp

    @property
    def CurLay(self) -> int:
        """The host's current layer: the first "ly" record."""
        return self._current_record().CurLay

    @property
    def CurCol(self) -> int:
        """The host's current line colour: the first "lc" record."""
        return self._current_record().CurCol

    @property
    def CurLtp(self) -> int:
        """The host's current line type: the first "lt" record."""
        return self._current_record().CurLtp

    @property
    def CurWid(self) -> int:
        """The host's current line width: the first "lw" record (see WidF)."""
        return self._current_record().CurWid

    @property
    def CurMjs(self) -> int:
        """The host's current text kind 0..10: the first "cn" record."""
        return self._current_record().CurMjs

    @property
    def CurMjsW(self) -> float:
        """Width of text kind 0, when the first "cn" record is kind 0."""
        return self._current_record().CurMjsW

    @property
    def CurMjsH(self) -> float:
        """Height of text kind 0, likewise."""
        return self._current_record().CurMjsH

    @property
    def CurMjsD(self) -> float:
        """Character spacing of text kind 0, likewise."""
        return self._current_record().CurMjsD

    @property
    def CurMjsC(self) -> int:
        """Colour of text kind 0, likewise."""
        return self._current_record().CurMjsC

    @property
    def CurFont(self) -> str:
        """The host's current font: the first "cn$" record with a name; "" when none."""
        return _native.string(self._current_record().CurFont)

    def _colours(self) -> Tuple[int, int]:
        a, s = c_int32(), c_int32()
        check(lib.jww_get_a_colours(self._live(), byref(a), byref(s)), "aCol")
        return a.value, s.value

    @property
    def aCol(self) -> int:
        """RGB value of the colour last set by A_Col, A_PCol or A_Mjs."""
        return self._colours()[0]

    @property
    def aSCol(self) -> int:
        """RGB value of the solid colour last set by A_SCol or A_SColRGB."""
        return self._colours()[1]

    @property
    def IPoints(self) -> Tuple[IndPoint, ...]:
        """The indicated points by number: ``IPoints[k]`` is point k, 1..99, valid where its
        ``flg`` is true; entry 0 is never used."""
        points = (_native.CIndPoint * 100)()
        check(lib.jww_get_ind_points(self._live(), 0, 100, points), "IPoints")
        return tuple(IndPoint(bool(p.flg), p.sta, p.x, p.y) for p in points)

    def _count(self, kind: int) -> int:
        n = c_int32()
        check(lib.jww_count(self._live(), kind, byref(n)), "count")
        return n.value

    def _list(self, kind: Kind) -> EntityList:
        return EntityList(self, LAYOUTS[kind], self._count(kind))

    @property
    def EntN(self) -> int:
        """Number of stored entities, of every kind: the length of :meth:`EntityOrder`."""
        return self._count(0)

    @property
    def EntLineN(self) -> int:
        """Number of line segments stored."""
        return self._count(Kind.LINE)

    @property
    def EntCircN(self) -> int:
        """Number of circles stored."""
        return self._count(Kind.CIRCLE)

    @property
    def EntArcN(self) -> int:
        """Number of arcs stored."""
        return self._count(Kind.ARC)

    @property
    def EntTextN(self) -> int:
        """Number of texts stored."""
        return self._count(Kind.TEXT)

    @property
    def EntPntN(self) -> int:
        """Number of points stored."""
        return self._count(Kind.POINT)

    @property
    def EntMarkN(self) -> int:
        """Number of marks stored."""
        return self._count(Kind.MARK)

    @property
    def EntDimN(self) -> int:
        """Number of dimensions stored."""
        return self._count(Kind.DIM)

    @property
    def EntBlkN(self) -> int:
        """Number of block insertions stored."""
        return self._count(Kind.BLOCK)

    @property
    def EntSld2N(self) -> int:
        """Number of two-point solids stored."""
        return self._count(Kind.SOLID2)

    @property
    def EntSld3N(self) -> int:
        """Number of three-point solids stored."""
        return self._count(Kind.SOLID3)

    @property
    def EntSld4N(self) -> int:
        """Number of four-point solids stored."""
        return self._count(Kind.SOLID4)

    @property
    def EntSldCN(self) -> int:
        """Number of circular solids "sc" stored."""
        return self._count(Kind.SOLID_C)

    @property
    def EntSldEN(self) -> int:
        """Number of circular solids "se" stored."""
        return self._count(Kind.SOLID_E)

    @property
    def EntSldON(self) -> int:
        """Number of circular solids "so" stored."""
        return self._count(Kind.SOLID_O)

    @property
    def EntSldGN(self) -> int:
        """Number of circular solids "sg" stored."""
        return self._count(Kind.SOLID_G)

    def Lines(self) -> EntityList[Line]:
        """The line segments."""
        return self._list(Kind.LINE)

    def Circles(self) -> EntityList[Circle]:
        """The circles."""
        return self._list(Kind.CIRCLE)

    def Arcs(self) -> EntityList[Arc]:
        """The arcs."""
        return self._list(Kind.ARC)

    def Texts(self) -> EntityList[Text]:
        """The texts."""
        return self._list(Kind.TEXT)

    def Points(self) -> EntityList[Point]:
        """The points."""
        return self._list(Kind.POINT)

    def Marks(self) -> EntityList[Mark]:
        """The marks."""
        return self._list(Kind.MARK)

    def Dims(self) -> EntityList[Dim]:
        """The dimensions."""
        return self._list(Kind.DIM)

    def Blocks(self) -> EntityList[Block]:
        """The block insertions."""
        return self._list(Kind.BLOCK)

    def Solids2(self) -> EntityList[Solid2]:
        """The two-point solids."""
        return self._list(Kind.SOLID2)

    def Solids3(self) -> EntityList[Solid3]:
        """The three-point solids."""
        return self._list(Kind.SOLID3)

    def Solids4(self) -> EntityList[Solid4]:
        """The four-point solids."""
        return self._list(Kind.SOLID4)

    def SolidsC(self) -> EntityList[SolidC]:
        """The circular solids "sc"."""
        return self._list(Kind.SOLID_C)

    def SolidsE(self) -> EntityList[SolidC]:
        """The circular solids "se"."""
        return self._list(Kind.SOLID_E)

    def SolidsO(self) -> EntityList[SolidD]:
        """The circular solids "so"."""
        return self._list(Kind.SOLID_O)

    def SolidsG(self) -> EntityList[SolidD]:
        """The circular solids "sg"."""
        return self._list(Kind.SOLID_G)

    def EntityOrder(self) -> EntityList[EntNo]:
        """Every stored entity once, in the order read and appended: its kind and its index in
        the list of that kind."""
        return EntityList(self, ORDER, self._count(0))

    # The lists under the names of the C++ layer's vectors, for code written against it: each is
    # the same as the view above it (EntLine is Lines(), ...), its length the count.
    EntLine = property(Lines, doc="The line segments: the same as Lines().")
    EntCirc = property(Circles, doc="The circles: the same as Circles().")
    EntArc = property(Arcs, doc="The arcs: the same as Arcs().")
    EntText = property(Texts, doc="The texts: the same as Texts().")
    EntPnt = property(Points, doc="The points: the same as Points().")
    EntMark = property(Marks, doc="The marks: the same as Marks().")
    EntDim = property(Dims, doc="The dimensions: the same as Dims().")
    EntBlk = property(Blocks, doc="The block insertions: the same as Blocks().")
    EntSld2 = property(Solids2, doc="The two-point solids: the same as Solids2().")
    EntSld3 = property(Solids3, doc="The three-point solids: the same as Solids3().")
    EntSld4 = property(Solids4, doc="The four-point solids: the same as Solids4().")
    EntSldC = property(SolidsC, doc="The circular solids \"sc\": the same as SolidsC().")
    EntSldE = property(SolidsE, doc="The circular solids \"se\": the same as SolidsE().")
    EntSldO = property(SolidsO, doc="The circular solids \"so\": the same as SolidsO().")
    EntSldG = property(SolidsG, doc="The circular solids \"sg\": the same as SolidsG().")
    EntNo = property(EntityOrder, doc="The entity order: the same as EntityOrder().")

    # ---- The reply ---------------------------------------------------------------------------

    def _call(self, name: str, *args: object) -> None:
        check(getattr(lib, name)(self._live(), *args), name[4:])

    def ReplyLines(self) -> Tuple[str, ...]:
        """The reply's lines so far, without line ends."""
        n = c_int32()
        check(lib.jww_reply_count(self._live(), byref(n)), "ReplyLines")
        lines = (_native.CString * n.value)()
        check(lib.jww_get_reply_lines(self._live(), 0, n.value, lines), "ReplyLines")
        return tuple(_native.string(s) for s in lines)

    def SendMem(self, s: str) -> None:
        """Appends one line to the reply, as given; a CR or LF inside it becomes a blank."""
        self._call("jww_SendMem", _utf8(s, "s"))

    def S_Init(self) -> None:
        """Starts the reply: every attribute command writes its next line even when the value
        is unchanged. Call it once, after reading and before the first command."""
        self._call("jww_S_Init")

    def S_Comment(self, s: str) -> None:
        """Appends the comment line "h#" followed by `s`, for the host to show."""
        self._call("jww_S_Comment", _utf8(s, "s"))

    def S_Area(self) -> None:
        """Appends "hn x1 y1 x2 y2" from the area; nothing when a corner is not finite."""
        self._call("jww_S_Area")

    def StopJwwGaibu(self) -> None:
        """Empties the reply; saved then, the reply is the single line "hq"."""
        self._call("jww_StopJwwGaibu")

    def SaveTempFile(self, path: PathLike) -> None:
        """Writes the reply over the file `path` in one step, each line followed by CR LF:
        UTF-8 with a byte-order mark when the hand-over file was UTF-8, else the ANSI code page.
        An empty reply is the single line "hq". Raises :class:`~jwwgaibu.WriteFailedError`
        when it cannot be written (a file left under the name is then deleted)."""
        raw, name = _path(path)
        check(lib.jww_SaveTempFile(self._live(), raw), f"writing the reply to {name!r}", name)

    # Attribute commands: each writes its line only when the value differs from the one it last
    # wrote, or when it has not written since S_Init. `mode` 1 maps a dense numbering of
    # colours and line types to the host's; any other takes the host's number.

    def S_LGrp(self, lgrp: int) -> None:
        """Layer group: "lg" and the hexadecimal digit (keep it 0..15)."""
        self._call("jww_S_LGrp", _i32(lgrp, "lgrp"))

    def S_Lay(self, lay: int) -> None:
        """Layer: "ly" and the hexadecimal digit (keep it 0..15)."""
        self._call("jww_S_Lay", _i32(lay, "lay"))

    def S_Col(self, col: int, mode: int = 0) -> None:
        """Line colour: "lc" and the colour (mode 1: 0 or less CurCol, 10 and up col + 91)."""
        self._call("jww_S_Col", _i32(col, "col"), _i32(mode, "mode"))

    def S_Ltp(self, ltp: int, mode: int = 0) -> None:
        """Line type: "lt" and the type (mode 1: 0 or less CurLtp, 10..18 + 1, 19 and up + 12)."""
        self._call("jww_S_Ltp", _i32(ltp, "ltp"), _i32(mode, "mode"))

    def S_Wid(self, wid: int) -> None:
        """Line width: "lw" and the width; -1 stands for CurWid, outside 0..30000 gives 0.
        Nothing unless the hand-over file had an "lw" record (WidF)."""
        self._call("jww_S_Wid", _i32(wid, "wid"))

    def S_Mjs(self, mjs: int, mw: float, mh: float, md: float, col: int, mode: int = 0) -> None:
        """Text kind: "cn" and the kind 1..10, or "cn0 mw mh md col" for kind 0 with its own
        size and colour; a kind outside 0..10 stands for CurMjs."""
        self._call("jww_S_Mjs", _i32(mjs, "mjs"), mw, mh, md, _i32(col, "col"),
                   _i32(mode, "mode"))

    def S_Mbs(self, mbs: int) -> None:
        """Text digit: "cc" and the digit; outside 0..8 gives 0."""
        self._call("jww_S_Mbs", _i32(mbs, "mbs"))

    def S_Font(self, fnt: str) -> None:
        """Font: "cn", a double quote, "$" and the name; "" or "<>" stands for CurFont."""
        self._call("jww_S_Font", _utf8(fnt, "fnt"))

    def S_PCol(self, col: int, mode: int = 0) -> None:
        """Point colour of the points and marks that follow: "pn" and the colour."""
        self._call("jww_S_PCol", _i32(col, "col"), _i32(mode, "mode"))

    def S_SCol(self, col: int) -> None:
        """Solid colour: "lc10 " and the RGB value (outside 0..16777215 gives 0)."""
        self._call("jww_S_SCol", _i32(col, "col"))

    def S_SColRGB(self, r: int, g: int, b: int) -> None:
        """Solid colour from components 0..255 (others become 0)."""
        self._call("jww_S_SColRGB", _i32(r, "r"), _i32(g, "g"), _i32(b, "b"))

    @overload
    def S_Attr(self, att: int) -> None: ...

    @overload
    def S_Attr(self, at1: int, at2: int, at3: int, at4: int, at5: int) -> None: ...

    def S_Attr(self, *flags: int) -> None:
        """Attribute lines "z1" to "z5" of the next entity, every time: ``S_Attr(att)`` for the
        bits 1, 2, 4, 8, 16 of `att`, or ``S_Attr(at1, at2, at3, at4, at5)`` with one flag per
        argument (true or non-zero); "z4" only without "z5"."""
        if len(flags) == 1:
            self._call("jww_S_Attr", _i32(flags[0], "att"))
        elif len(flags) == 5:
            if all(isinstance(f, bool) for f in flags):
                self._call("jww_S_Attr_bool", *flags)
            else:
                self._call("jww_S_Attr_int", *(_i32(f, "flag") for f in flags))
        else:
            raise TypeError("S_Attr takes the bits, or five flags")

    # Entity commands: each appends its entity with the attributes in force; a degenerate one
    # (tolerance 1e-10) or one with a value that is not finite is left out without trace.

    def S_Line(self, x1: float, y1: float, x2: float, y2: float) -> None:
        """Line segment: "x1 y1 x2 y2"; nothing when the ends coincide."""
        self._call("jww_S_Line", x1, y1, x2, y2)

    def S_PLineStart(self) -> None:
        """Opens a polyline: "pl"."""
        self._call("jww_S_PLineStart")

    def S_PLineEnd(self) -> None:
        """Closes a polyline: "#"."""
        self._call("jww_S_PLineEnd")

    def S_PLine(self) -> None:
        """Writes the segments collected by S_PLineSet: none, one plain segment, or "pl", the
        segments, "#"."""
        self._call("jww_S_PLine")

    def S_PLineReset(self) -> None:
        """Empties the collection of S_PLineSet."""
        self._call("jww_S_PLineReset")

    def S_PLineSet(self, px1: float, py1: float, px2: float, py2: float) -> None:
        """Adds a segment to the collection for S_PLine; writes nothing."""
        self._call("jww_S_PLineSet", px1, py1, px2, py2)

    def S_Ten(self, x: float, y: float) -> None:
        """Point: "pt x y"."""
        self._call("jww_S_Ten", x, y)

    def S_Mark(self, x: float, y: float, bai: float, ang: float, cod: int) -> None:
        """Mark: "pt x y bai ang cod" (cod outside -7..11 gives -3, a bai of 0 gives 1)."""
        self._call("jww_S_Mark", x, y, bai, ang, _i32(cod, "cod"))

    def S_Circle(self, x: float, y: float, r: float) -> None:
        """Circle: "ci x y r"; nothing when r <= 1e-10."""
        self._call("jww_S_Circle", x, y, r)

    def S_Arc(self, x: float, y: float, r: float, sa: float, ea: float, h: float,
              ka: float) -> None:
        """Arc: "ci x y r sa ea h ka"; nothing when r <= 1e-10 or the flattening h is 0."""
        self._call("jww_S_Arc", x, y, r, sa, ea, h, ka)

    def S_Text(self, no: int, x1: float, y1: float, x2: float, y2: float, m: str) -> None:
        """Text `m` at (x1, y1) in the direction of the vector (x2, y2), with the key of code
        `no` (0 "ch" ... 9 "c2", any other "ch"); nothing when the vector is zero or `m` has no
        visible character."""
        self._call("jww_S_Text", _i32(no, "no"), x1, y1, x2, y2, _utf8(m, "m"))

    def S_Dim(self, lx1: float, ly1: float, lx2: float, ly2: float, tx1: float, ty1: float,
              tx2: float, ty2: float, m: str) -> None:
        """Dimension: "msg", the measuring line, "cs" with the text (the line's length when `m`
        has no visible character)."""
        self._call("jww_S_Dim", lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, _utf8(m, "m"))

    def S_Solid2(self, x1: float, y1: float, x2: float, y2: float) -> None:
        """Solid of two points: "sl x1 y1 x2 y2"."""
        self._call("jww_S_Solid2", x1, y1, x2, y2)

    def S_Solid3(self, x1: float, y1: float, x2: float, y2: float, x3: float,
                 y3: float) -> None:
        """Solid of three points: "sl" with six values."""
        self._call("jww_S_Solid3", x1, y1, x2, y2, x3, y3)

    def S_Solid4(self, x1: float, y1: float, x2: float, y2: float, x3: float, y3: float,
                 x4: float, y4: float) -> None:
        """Solid of four points: "sl" with eight values, reduced when corners coincide."""
        self._call("jww_S_Solid4", x1, y1, x2, y2, x3, y3, x4, y4)

    def S_SolidC(self, x: float, y: float, r: float, h: float, ka: float, sa: float,
                 da: float, cod: int) -> None:
        """Circular solid "sc x y r h ka sa da cod" (cod -1, 0, 5 or 100)."""
        self._call("jww_S_SolidC", x, y, r, h, ka, sa, da, _i32(cod, "cod"))

    def S_SolidD(self, x: float, y: float, r: float, h: float, ka: float, sa: float,
                 da: float, cod: int) -> None:
        """Circular solid "se x y r h ka sa da cod" (cod 0 or 100)."""
        self._call("jww_S_SolidD", x, y, r, h, ka, sa, da, _i32(cod, "cod"))

    def S_SolidO(self, x: float, y: float, r: float, h: float, ka: float, sa: float,
                 da: float, ri: float) -> None:
        """Circular solid "so x y r h ka sa da ri" with inner radius ri."""
        self._call("jww_S_SolidO", x, y, r, h, ka, sa, da, ri)

    def S_SolidG(self, x: float, y: float, r: float, h: float, ka: float, sa: float,
                 da: float, ri: float) -> None:
        """Circular solid "sg x y r h ka sa da ri"."""
        self._call("jww_S_SolidG", x, y, r, h, ka, sa, da, ri)

    def S_EntAll(self, a1: int = -1, a2: int = -1, a3: int = -1, a4: int = -1, a5: int = -1,
                 a6: int = -1, a7: int = -1, a8: int = -1) -> None:
        """Writes every stored entity into the reply in the entity order, each with the
        attribute commands it needs; first "bz" when Zusun is set, last the host's layer group
        and layer. Block insertions are not written. An argument other than -1 overrides one
        attribute of every entity: a1 layer group and a2 layer (kept outside 0..15), a3 colour
        (10: the RGB colour a8 for solids), a4 line type, a5 width, a6 text colour, a7 text
        digit."""
        self._call("jww_S_EntAll", *(_i32(a, "a") for a in (a1, a2, a3, a4, a5, a6, a7, a8)))

    def S_EntAllp(self, a1: int = -1, a2: int = -1, a3: int = -1, a4: int = -1, a5: int = -1,
                  a6: int = -1, a7: int = -1, a8: int = -1) -> None:
        """As S_EntAll, but keeps the polylines: their segments come after all other entities,
        each polyline between "pl" and "#"."""
        self._call("jww_S_EntAllp", *(_i32(a, "a") for a in (a1, a2, a3, a4, a5, a6, a7, a8)))

    # ---- Appending in memory -----------------------------------------------------------------
    # The setters set the attributes of the next appended entities; they write nothing and
    # change the last-sent values of the attribute commands. The appenders add an entity, or
    # nothing where the entity command would leave it out; with `at` the new entity gets all
    # seven fields of `at`, IPNo and Col included.

    def A_LGrp(self, lgrp: int) -> None:
        """Layer group of the next appended entities, unchecked."""
        self._call("jww_A_LGrp", _i32(lgrp, "lgrp"))

    def A_Lay(self, lay: int) -> None:
        """Layer of the next appended entities, unchecked."""
        self._call("jww_A_Lay", _i32(lay, "lay"))

    def A_Col(self, col: int, mode: int = 0) -> None:
        """Line colour of the next appended entities; sets aCol."""
        self._call("jww_A_Col", _i32(col, "col"), _i32(mode, "mode"))

    def A_Ltp(self, ltp: int, mode: int = 0) -> None:
        """Line type of the next appended entities."""
        self._call("jww_A_Ltp", _i32(ltp, "ltp"), _i32(mode, "mode"))

    def A_Wid(self, wid: int) -> None:
        """Line width: -1 stands for CurWid, outside 0..30000 gives 0."""
        self._call("jww_A_Wid", _i32(wid, "wid"))

    def A_Mjs(self, mjs: int, mw: float, mh: float, md: float, col: int, mode: int = 0) -> None:
        """Text kind, with the size and colour used for kind 0; sets aCol."""
        self._call("jww_A_Mjs", _i32(mjs, "mjs"), mw, mh, md, _i32(col, "col"),
                   _i32(mode, "mode"))

    def A_Mbs(self, mbs: int) -> None:
        """Text digit; outside 0..8 gives 0."""
        self._call("jww_A_Mbs", _i32(mbs, "mbs"))

    def A_Font(self, fnt: str) -> None:
        """Font; "" or "<>" stands for CurFont."""
        self._call("jww_A_Font", _utf8(fnt, "fnt"))

    def A_PCol(self, col: int, mode: int = 0) -> None:
        """Point colour of points and marks; sets aCol."""
        self._call("jww_A_PCol", _i32(col, "col"), _i32(mode, "mode"))

    def A_SCol(self, col: int) -> None:
        """Solid colour, an RGB value (outside 0..16777215 gives 0); sets aSCol."""
        self._call("jww_A_SCol", _i32(col, "col"))

    def A_SColRGB(self, r: int, g: int, b: int) -> None:
        """Solid colour from components 0..255 (others become 0); sets aSCol."""
        self._call("jww_A_SColRGB", _i32(r, "r"), _i32(g, "g"), _i32(b, "b"))

    def A_Attr(self, att: int) -> None:
        """Attribute bits of the next appended entities (8 dropped when 16 is set)."""
        self._call("jww_A_Attr", _i32(att, "att"))

    def A_CurAttr(self) -> None:
        """The host's current attributes (CurLGrp .. CurFont) for the entities appended next:
        without it an appended entity takes the attributes in force, which right after reading
        are those of the last entity read. Writes nothing into the reply."""
        self._call("jww_A_CurAttr")

    def _append(self, name: str, at: Optional[Attr], *args: object) -> None:
        self._stored()
        if at is None:
            self._call(f"jww_A_{name}", *args)
        else:
            self._call(f"jww_A_{name}_at", byref(to_c(Attr(*at))), *args)

    def A_Line(self, ax1: float, ay1: float, ax2: float, ay2: float, *,
               at: Optional[Attr] = None) -> None:
        """Appends a line segment; nothing when its ends coincide."""
        self._append("Line", at, ax1, ay1, ax2, ay2)

    def A_Ten(self, ax: float, ay: float, *, at: Optional[Attr] = None) -> None:
        """Appends a point in the point colour (with `at`: at.Col)."""
        self._append("Ten", at, ax, ay)

    def A_Mark(self, ax: float, ay: float, abai: float, aang: float, acod: int, *,
               at: Optional[Attr] = None) -> None:
        """Appends a mark (acod outside -7..11 gives -3, an abai of 0 gives 1)."""
        self._append("Mark", at, ax, ay, abai, aang, _i32(acod, "acod"))

    def A_Circle(self, ax: float, ay: float, ar: float, *, at: Optional[Attr] = None) -> None:
        """Appends a circle; nothing when ar <= 1e-10."""
        self._append("Circle", at, ax, ay, ar)

    def A_Arc(self, ax: float, ay: float, ar: float, asa: float, aea: float, ah: float,
              aka: float, *, at: Optional[Attr] = None) -> None:
        """Appends an arc; nothing when ar <= 1e-10; a flattening of 0 is stored as 1."""
        self._append("Arc", at, ax, ay, ar, asa, aea, ah, aka)

    def A_Text(self, ano: int, ax1: float, ay1: float, ax2: float, ay2: float, am: str, *,
               at: Optional[Attr] = None) -> None:
        """Appends a text with the kind, digit and font set; nothing when the vector is zero or
        `am` has no visible character."""
        self._append("Text", at, _i32(ano, "ano"), ax1, ay1, ax2, ay2, _utf8(am, "am"))

    def A_Dim(self, lx1: float, ly1: float, lx2: float, ly2: float, tx1: float, ty1: float,
              tx2: float, ty2: float, m: str, *, at: Optional[Attr] = None) -> None:
        """Appends a dimension; an `m` without visible character becomes the line's length."""
        self._append("Dim", at, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, _utf8(m, "m"))

    def A_Solid2(self, ax1: float, ay1: float, ax2: float, ay2: float, *,
                 at: Optional[Attr] = None) -> None:
        """Appends a two-point solid in the solid colour."""
        self._append("Solid2", at, ax1, ay1, ax2, ay2)

    def A_Solid3(self, ax1: float, ay1: float, ax2: float, ay2: float, ax3: float, ay3: float,
                 *, at: Optional[Attr] = None) -> None:
        """Appends a three-point solid."""
        self._append("Solid3", at, ax1, ay1, ax2, ay2, ax3, ay3)

    def A_Solid4(self, ax1: float, ay1: float, ax2: float, ay2: float, ax3: float, ay3: float,
                 ax4: float, ay4: float, *, at: Optional[Attr] = None) -> None:
        """Appends a four-point solid, reduced as S_Solid4 reduces it."""
        self._append("Solid4", at, ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4)

    def A_SolidC(self, ax: float, ay: float, ar: float, ah: float, aka: float, asa: float,
                 ada: float, acod: int, *, at: Optional[Attr] = None) -> None:
        """Appends a circular solid "sc"."""
        self._append("SolidC", at, ax, ay, ar, ah, aka, asa, ada, _i32(acod, "acod"))

    def A_SolidD(self, ax: float, ay: float, ar: float, ah: float, aka: float, asa: float,
                 ada: float, acod: int, *, at: Optional[Attr] = None) -> None:
        """Appends a circular solid "se"."""
        self._append("SolidD", at, ax, ay, ar, ah, aka, asa, ada, _i32(acod, "acod"))

    def A_SolidO(self, ax: float, ay: float, ar: float, ah: float, aka: float, asa: float,
                 ada: float, ari: float, *, at: Optional[Attr] = None) -> None:
        """Appends a circular solid "so"."""
        self._append("SolidO", at, ax, ay, ar, ah, aka, asa, ada, ari)

    def A_SolidG(self, ax: float, ay: float, ar: float, ah: float, aka: float, asa: float,
                 ada: float, ari: float, *, at: Optional[Attr] = None) -> None:
        """Appends a circular solid "sg"."""
        self._append("SolidG", at, ax, ay, ar, ah, aka, asa, ada, ari)
