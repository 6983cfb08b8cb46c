"""jwwgaibu: tools for the CAD host in Python, on the hand-over layer's C interface.

The host writes ``JWC_TEMP.TXT`` into the tool's folder and starts the tool; the tool reads it,
and rewrites it as its reply::

    from pathlib import Path
    import jwwgaibu

    handover = Path(__file__).resolve().parent / "JWC_TEMP.TXT"
    with jwwgaibu.TJGdata.open(handover) as jg:
        jg.S_Init()
        for e in jg.Lines():
            jg.S_Line(e.x1 + 10, e.y1 + 10, e.x2 + 10, e.y2 + 10)
    # the reply is saved over the file when the block ends without an error

The classes and methods are those of the C++ layer (class ``TJGdata``, records ``Line``,
``Text``..., the ``S_`` reply commands and the ``A_`` appenders), with the same names and
effects; the package needs nothing but ctypes and the library ``libjwwgaibu.so.1`` /
``jwwgaibu.dll`` (see :mod:`jwwgaibu._native` for where it is looked for).
"""
from __future__ import annotations

from typing import Tuple

from . import _native
from ._version import __version__
from .errors import (ClosedError, FileMissingError, FileUndecodableError, FileUnreadableError,
                     IndexOutOfRangeError, InternalError, InvalidArgumentError, JwwError,
                     LibraryNotFoundError, OutOfMemoryError, WriteFailedError)
from .handover import EntityList, TJGdata
from .number_texts import (FloatToFixed, FloatToText, IntToText, TextRunLength, TextToFloat,
                           TextToInt, TrimZeros)
from .records import (Arc, Attr, Block, Circle, Dim, EntNo, IndPoint, Kind, Line, Mark,
                      MojisyuEntry, Point, ReadStatus, Solid2, Solid3, Solid4, SolidC, SolidD,
                      Text)


def library_version() -> Tuple[int, int, int, int]:
    """The loaded library's version: (major, minor, patch, ABI version)."""
    import ctypes
    values = [ctypes.c_int32() for _ in range(4)]
    _native.lib.jww_version(*(ctypes.byref(v) for v in values))
    major, minor, patch, abi = (v.value for v in values)
    return major, minor, patch, abi


def library_path() -> str:
    """The file of the loaded library."""
    return str(_native.lib._name)


__all__ = [
    "TJGdata", "EntityList", "Attr", "Line", "Circle", "Arc", "Text", "Point", "Mark", "Dim",
    "Block", "Solid2", "Solid3", "Solid4", "SolidC", "SolidD", "IndPoint", "EntNo",
    "MojisyuEntry", "Kind", "ReadStatus", "JwwError", "LibraryNotFoundError", "ClosedError",
    "InvalidArgumentError", "IndexOutOfRangeError", "OutOfMemoryError", "FileMissingError",
    "FileUnreadableError", "FileUndecodableError", "WriteFailedError", "InternalError",
    "TextToInt", "TextToFloat", "IntToText", "FloatToText", "FloatToFixed", "TrimZeros",
    "TextRunLength",
    "library_version", "library_path", "__version__",
]
