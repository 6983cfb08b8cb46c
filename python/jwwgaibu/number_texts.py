"""The number texts as the hand-over file and the reply write them (unit MyFunc)."""
from __future__ import annotations

import ctypes
from ctypes import byref, c_double, c_int32, c_size_t
from typing import Callable

from ._native import check, lib
from .errors import InvalidArgumentError


def _arg(text: str) -> bytes:
    if "\0" in text:
        raise InvalidArgumentError("the text holds a NUL character")
    try:
        return text.encode("utf-8")
    except UnicodeEncodeError as error:
        raise InvalidArgumentError(f"no valid Unicode text: {error}") from None


def _text(name: str, write: Callable[[object, int, object], int]) -> str:
    """The text that `write(buffer, size, required)` writes, in a buffer as large as needed."""
    size = 64
    while True:
        buffer = ctypes.create_string_buffer(size)
        required = c_size_t()
        code = write(buffer, size, byref(required))
        if code != 10 or required.value <= size:  # 10: the buffer is too small
            check(code, name)
            return buffer.value.decode("utf-8")
        size = required.value


def TextToInt(s: str) -> int:
    """An integer from its text: decimal, or hexadecimal after "$", "x", "X", "0x" or "0X" (a
    32-bit pattern: "$FFFFFFFF" is -1), after optional leading blanks and one sign. Anything
    else, or a decimal out of the 32-bit range, gives 0."""
    out = c_int32()
    check(lib.jww_TextToInt(_arg(s), byref(out)), "TextToInt")
    return out.value


def TextToFloat(s: str) -> float:
    """A real from its text, "." as the point whatever the locale; anything else gives 0.0."""
    out = c_double()
    check(lib.jww_TextToFloat(_arg(s), byref(out)), "TextToFloat")
    return out.value


def IntToText(i: int) -> str:
    """The decimal text of a 32-bit integer."""
    if not -(1 << 31) <= i < (1 << 31):
        raise InvalidArgumentError(f"{i} does not fit in 32 bits")
    return _text("IntToText", lambda b, n, r: lib.jww_IntToText(i, b, n, r))


def FloatToText(v: float) -> str:
    """The shortest general form with 15 significant digits, as the reply writes reals: fixed
    for 0.0001 <= |v| < 1e15, else scientific ("1E-5", "1.5E20"); "INF", "-INF", "NAN"."""
    return _text("FloatToText", lambda b, n, r: lib.jww_FloatToText(v, b, n, r))


def FloatToFixed(n: int, v: float) -> str:
    """Fixed-point text with exactly `n` decimals (none for n <= 0), halves rounded away from
    zero, at most 18 significant digits."""
    if not -(1 << 31) <= n < (1 << 31):
        raise InvalidArgumentError(f"{n} does not fit in 32 bits")
    return _text("FloatToFixed", lambda b, size, r: lib.jww_FloatToFixed(n, v, b, size, r))


def TextRunLength(s: str, mw: float, md: float) -> float:
    """The length in drawing units of the text `s` along its direction: a full-width character
    counts |mw| (a text's `mw`), a half-width one (below U+2E80, and the half-width katakana) half
    of it, and the spacing `md` stands between each two characters."""
    out = c_double()
    check(lib.jww_TextRunLength(_arg(s), mw, md, byref(out)), "TextRunLength")
    return out.value


def TrimZeros(s: str) -> str:
    """`s` without the trailing zeros of its decimal mantissa (and a bare "."), keeping an
    upper-case exponent: "30.50000000" gives "30.5"."""
    raw = _arg(s)
    return _text("TrimZeros", lambda b, n, r: lib.jww_TrimZeros(raw, b, n, r))
