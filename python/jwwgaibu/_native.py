"""The C interface through ctypes: finding and loading the library, its records as ctypes
structures, and the prototype of every function.

The library is looked for, in this order:

1. the file that the environment variable ``JWWGAIBU_LIBRARY`` names, if it is set (nothing
   else then);
2. the package's own folder (the build tree's package, and a package installed with pip from
   it, carry a copy of the library);
3. the folder that holds the package (the Windows kit's ``bin``, an install prefix's ``lib``);
4. the system's loader: on Linux ``libjwwgaibu.so.1`` through its search path
   (``LD_LIBRARY_PATH``, the system's folders); on Windows ``jwwgaibu.dll`` on the ``PATH``.
"""
from __future__ import annotations

import ctypes
import os
import sys
from ctypes import (POINTER, Structure, c_bool, c_char_p, c_double, c_int32, c_size_t,
                    c_void_p)
from typing import List, Optional, Tuple

from .errors import ERROR_CLASSES, OK, JwwError, LibraryNotFoundError

# The ABI version this package is written for: the N of libjwwgaibu.so.N.
ABI_VERSION = 1
ENVIRONMENT_VARIABLE = "JWWGAIBU_LIBRARY"

if sys.platform == "win32":
    LIBRARY_NAME = "jwwgaibu.dll"
elif sys.platform == "darwin":
    LIBRARY_NAME = f"libjwwgaibu.{ABI_VERSION}.dylib"
else:
    LIBRARY_NAME = f"libjwwgaibu.so.{ABI_VERSION}"


def _candidates() -> List[Tuple[str, str]]:
    """The places to try, each as (what to load, where it comes from)."""
    named = os.environ.get(ENVIRONMENT_VARIABLE)
    if named:
        return [(named, f"${ENVIRONMENT_VARIABLE}")]
    here = os.path.dirname(os.path.realpath(__file__))
    places = [(os.path.join(here, LIBRARY_NAME), "the package's folder"),
              (os.path.join(os.path.dirname(here), LIBRARY_NAME),
               "the folder that holds the package")]
    if sys.platform == "win32":
        import ctypes.util  # only here: it takes a while to import, for nothing elsewhere
        found = ctypes.util.find_library("jwwgaibu")
        if found:
            places.append((found, "the PATH"))
    else:
        places.append((LIBRARY_NAME, "the system's loader"))
    return places


def _load() -> ctypes.CDLL:
    tried = []
    for target, origin in _candidates():
        is_path = os.sep in target or (os.altsep is not None and os.altsep in target)
        if is_path and not os.path.exists(target):
            tried.append(f"{target} ({origin}): no such file")
            continue
        try:
            library = ctypes.CDLL(target)
        except OSError as error:
            tried.append(f"{target} ({origin}): {error}")
            continue
        abi = c_int32(0)
        library.jww_version(None, None, None, ctypes.byref(abi))
        if abi.value != ABI_VERSION:
            tried.append(f"{target} ({origin}): ABI version {abi.value}, this package needs "
                         f"{ABI_VERSION}")
            continue
        return library
    raise LibraryNotFoundError(
        f"jwwgaibu: cannot load the library {LIBRARY_NAME}; set {ENVIRONMENT_VARIABLE} to its "
        "file, or put it beside the package. Tried:\n  " + "\n  ".join(tried))


# ---- The records, as jwwgaibu.h lays them out -------------------------------------------------

class CString(Structure):
    _fields_ = [("data", c_void_p), ("size", c_size_t)]


class CAttr(Structure):
    _fields_ = [(name, c_int32) for name in
                ("IPNo", "LGrp", "Lay", "Col", "Ltp", "Wid", "Attr", "reserved")]


def _record(name: str, fields: List[Tuple[str, type]]) -> type:
    return type(name, (Structure,), {"_fields_": fields})


def _doubles(*names: str) -> List[Tuple[str, type]]:
    return [(n, c_double) for n in names]


I32 = c_int32
CLine = _record("CLine", [("att", CAttr), ("CrvNo", I32), ("reserved", I32)]
                + _doubles("x1", "y1", "x2", "y2"))
CCircle = _record("CCircle", [("att", CAttr)] + _doubles("cx", "cy", "cr"))
CArc = _record("CArc", [("att", CAttr)] + _doubles("cx", "cy", "cr", "sa", "ea", "he", "ka"))
CText = _record("CText", [("att", CAttr), ("no", I32), ("cc", I32), ("cn", I32),
                          ("reserved", I32)]
                + _doubles("mw", "mh", "md", "x1", "y1", "x2", "y2")
                + [("fo", CString), ("st", CString)])
CPoint = _record("CPoint", [("att", CAttr)] + _doubles("px", "py"))
CMark = _record("CMark", [("att", CAttr)] + _doubles("px", "py", "bai", "ang")
                + [("cod", I32), ("reserved", I32)])
CDim = _record("CDim", [("att", CAttr), ("lin", CLine), ("txt", CText)])
CBlock = _record("CBlock", [("att", CAttr)] + _doubles("px", "py") + [("nam", CString)])
CSolid2 = _record("CSolid2", [("att", CAttr), ("Color", I32), ("reserved", I32)]
                  + _doubles("x1", "y1", "x2", "y2"))
CSolid3 = _record("CSolid3", [("att", CAttr), ("Color", I32), ("reserved", I32)]
                  + _doubles("x1", "y1", "x2", "y2", "x3", "y3"))
CSolid4 = _record("CSolid4", [("att", CAttr), ("Color", I32), ("reserved", I32)]
                  + _doubles("x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"))
CSolidC = _record("CSolidC", [("att", CAttr), ("Color", I32), ("reserved", I32)]
                  + _doubles("cx", "cy", "cr", "he", "ka", "sa", "da")
                  + [("fl", I32), ("reserved2", I32)])
CSolidD = _record("CSolidD", [("att", CAttr), ("Color", I32), ("reserved", I32)]
                  + _doubles("cx", "cy", "cr", "he", "ka", "sa", "da", "ri"))
CIndPoint = _record("CIndPoint", [("flg", I32), ("sta", I32)] + _doubles("x", "y"))
CEntNo = _record("CEntNo", [("yn", I32), ("no", I32)])
CMojisyu = _record("CMojisyu", _doubles("MjsW", "MjsH", "MjsD") + [("MjsC", I32),
                                                                    ("reserved", I32)])
CSettings = _record("CSettings", [
    ("MojiCode", I32), ("Zusun", I32), ("WidF", I32), ("IPointN", I32),
    ("ZumenFile", CString), ("Jikukaku", c_double), ("LGrpScale", c_double * 16),
    ("ZumenXsize", c_double), ("ZumenYsize", c_double), ("Mojisyu", CMojisyu * 11),
    ("AreaX1", c_double), ("AreaY1", c_double), ("AreaX2", c_double), ("AreaY2", c_double),
    ("RGB", I32 * 357), ("reserved", I32), ("LGrpStat", I32 * 16), ("LayStat", I32 * 256),
    ("LGrpName", CString * 16), ("LayName", CString * 256)])
CCurrent = _record("CCurrent", [
    ("CurLGrp", I32), ("CurLay", I32), ("CurCol", I32), ("CurLtp", I32), ("CurWid", I32),
    ("CurMjs", I32)] + _doubles("CurMjsW", "CurMjsH", "CurMjsD")
    + [("CurMjsC", I32), ("reserved", I32), ("CurFont", CString)])

# ---- The functions --------------------------------------------------------------------------

H = c_void_p  # a handle
P = POINTER
D = c_double
_D2, _D3, _D4 = [D] * 2, [D] * 3, [D] * 4
_D6, _D7, _D8 = [D] * 6, [D] * 7, [D] * 8
_S = c_char_p  # a NUL-terminated UTF-8 argument
_N = c_size_t

# name: argument types; every function but jww_error_text and jww_free returns a jww_result.
_PROTOTYPES = {
    "jww_version": [P(I32)] * 4,
    "jww_create": [P(H)],
    "jww_OpenTempFile": [H, _S],
    "jww_ReadStatus": [H, P(I32)],
    "jww_get_settings": [H, P(CSettings), _N],
    "jww_get_current": [H, P(CCurrent), _N],
    "jww_get_a_colours": [H, P(I32), P(I32)],
    "jww_get_ind_point": [H, I32, P(CIndPoint)],
    "jww_get_ind_points": [H, I32, I32, P(CIndPoint)],
    "jww_count": [H, I32, P(I32)],
    "jww_SendMem": [H, _S],
    "jww_S_Init": [H],
    "jww_S_Comment": [H, _S],
    "jww_S_Area": [H],
    "jww_StopJwwGaibu": [H],
    "jww_SaveTempFile": [H, _S],
    "jww_reply_count": [H, P(I32)],
    "jww_get_reply_line": [H, I32, P(CString)],
    "jww_get_reply_lines": [H, I32, I32, P(CString)],
    "jww_S_LGrp": [H, I32],
    "jww_S_Lay": [H, I32],
    "jww_S_Col": [H, I32, I32],
    "jww_S_Ltp": [H, I32, I32],
    "jww_S_Wid": [H, I32],
    "jww_S_Mjs": [H, I32, D, D, D, I32, I32],
    "jww_S_Mbs": [H, I32],
    "jww_S_Font": [H, _S],
    "jww_S_PCol": [H, I32, I32],
    "jww_S_SCol": [H, I32],
    "jww_S_SColRGB": [H, I32, I32, I32],
    "jww_S_Attr": [H, I32],
    "jww_S_Attr_bool": [H] + [c_bool] * 5,
    "jww_S_Attr_int": [H] + [I32] * 5,
    "jww_S_Line": [H] + _D4,
    "jww_S_PLineStart": [H],
    "jww_S_PLineEnd": [H],
    "jww_S_PLine": [H],
    "jww_S_PLineReset": [H],
    "jww_S_PLineSet": [H] + _D4,
    "jww_S_Ten": [H] + _D2,
    "jww_S_Mark": [H] + _D4 + [I32],
    "jww_S_Circle": [H] + _D3,
    "jww_S_Arc": [H] + _D7,
    "jww_S_Text": [H, I32] + _D4 + [_S],
    "jww_S_Dim": [H] + _D8 + [_S],
    "jww_S_Solid2": [H] + _D4,
    "jww_S_Solid3": [H] + _D6,
    "jww_S_Solid4": [H] + _D8,
    "jww_S_SolidC": [H] + _D7 + [I32],
    "jww_S_SolidD": [H] + _D7 + [I32],
    "jww_S_SolidO": [H] + _D8,
    "jww_S_SolidG": [H] + _D8,
    "jww_S_EntAll": [H] + [I32] * 8,
    "jww_S_EntAllp": [H] + [I32] * 8,
    "jww_A_LGrp": [H, I32],
    "jww_A_Lay": [H, I32],
    "jww_A_Col": [H, I32, I32],
    "jww_A_Ltp": [H, I32, I32],
    "jww_A_Wid": [H, I32],
    "jww_A_Mjs": [H, I32, D, D, D, I32, I32],
    "jww_A_Mbs": [H, I32],
    "jww_A_Font": [H, _S],
    "jww_A_PCol": [H, I32, I32],
    "jww_A_SCol": [H, I32],
    "jww_A_SColRGB": [H, I32, I32, I32],
    "jww_A_Attr": [H, I32],
    "jww_A_CurAttr": [H],
    "jww_TextToInt": [_S, P(I32)],
    "jww_TextToFloat": [_S, P(D)],
    "jww_IntToText": [I32, c_void_p, _N, P(_N)],
    "jww_FloatToText": [D, c_void_p, _N, P(_N)],
    "jww_FloatToFixed": [I32, D, c_void_p, _N, P(_N)],
    "jww_TrimZeros": [_S, c_void_p, _N, P(_N)],
    "jww_TextRunLength": [_S, D, D, P(D)],
}

# The appenders, each also with given attributes (`_at`, a jww_attr* after the handle).
_APPENDERS = {
    "Line": _D4, "Ten": _D2, "Mark": _D4 + [I32], "Circle": _D3, "Arc": _D7,
    "Text": [I32] + _D4 + [_S], "Dim": _D8 + [_S], "Solid2": _D4, "Solid3": _D6,
    "Solid4": _D8, "SolidC": _D7 + [I32], "SolidD": _D7 + [I32], "SolidO": _D8,
    "SolidG": _D8,
}
for _name, _args in _APPENDERS.items():
    _PROTOTYPES[f"jww_A_{_name}"] = [H] + _args
    _PROTOTYPES[f"jww_A_{_name}_at"] = [H, P(CAttr)] + _args

# The records of each kind: the C type and the names of the single and the bulk function.
RECORDS = {
    "line": (CLine, "jww_get_line", "jww_get_lines"),
    "circle": (CCircle, "jww_get_circle", "jww_get_circles"),
    "arc": (CArc, "jww_get_arc", "jww_get_arcs"),
    "text": (CText, "jww_get_text", "jww_get_texts"),
    "point": (CPoint, "jww_get_point", "jww_get_points"),
    "mark": (CMark, "jww_get_mark", "jww_get_marks"),
    "dim": (CDim, "jww_get_dim", "jww_get_dims"),
    "block": (CBlock, "jww_get_block", "jww_get_blocks"),
    "solid2": (CSolid2, "jww_get_solid2", "jww_get_solids2"),
    "solid3": (CSolid3, "jww_get_solid3", "jww_get_solids3"),
    "solid4": (CSolid4, "jww_get_solid4", "jww_get_solids4"),
    "solid_c": (CSolidC, "jww_get_solid_c", "jww_get_solids_c"),
    "solid_e": (CSolidC, "jww_get_solid_e", "jww_get_solids_e"),
    "solid_o": (CSolidD, "jww_get_solid_o", "jww_get_solids_o"),
    "solid_g": (CSolidD, "jww_get_solid_g", "jww_get_solids_g"),
    "ent_no": (CEntNo, "jww_get_ent_no", "jww_get_ent_nos"),
}
for _ctype, _one, _many in RECORDS.values():
    _PROTOTYPES[_one] = [H, I32, c_void_p]
    _PROTOTYPES[_many] = [H, I32, I32, c_void_p]

lib = _load()
for _name, _args in _PROTOTYPES.items():
    _function = getattr(lib, _name)
    _function.argtypes = _args
    _function.restype = I32
lib.jww_error_text.argtypes = [I32]
lib.jww_error_text.restype = c_char_p
lib.jww_free.argtypes = [H]
lib.jww_free.restype = None


def error_text(code: int) -> str:
    """The library's English message for a result code."""
    return lib.jww_error_text(code).decode("utf-8")


def check(code: int, what: str, filename: Optional[str] = None) -> None:
    """Raises the error of a result code that is not OK; `what` says what failed."""
    if code == OK:
        return
    cls = ERROR_CLASSES.get(code, JwwError)
    raise cls(f"{what}: {error_text(code)}", code, filename)


def string(s: CString) -> str:
    """A string of the library as str."""
    return ctypes.string_at(s.data, s.size).decode("utf-8") if s.size else ""
