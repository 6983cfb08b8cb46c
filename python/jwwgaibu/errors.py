"""The errors of the package: one class per result code of the C interface.

Every error is a :class:`JwwError`, with the code in ``code``; each also derives from the Python
exception a caller would look for (a missing file is a :class:`FileNotFoundError`, an index out of
range an :class:`IndexError`, ...).
"""
from __future__ import annotations

from typing import Dict, Optional, Type


class JwwError(Exception):
    """An error of the hand-over layer; ``code`` is the C interface's result code (0 for errors
    that the package itself finds, such as a closed object)."""

    def __init__(self, message: str, code: int = 0, filename: Optional[str] = None) -> None:
        super().__init__(message)
        self.message = message
        self.code = code
        if filename is not None:
            self.filename = filename

    def __str__(self) -> str:
        return self.message


class LibraryNotFoundError(JwwError, ImportError):
    """The shared library (``libjwwgaibu.so.1``, ``jwwgaibu.dll``) was not found or does not fit
    this package; the message names every place that was tried."""


class ClosedError(JwwError, ValueError):
    """The :class:`~jwwgaibu.TJGdata` was closed: its state is gone."""


class InvalidArgumentError(JwwError, ValueError):
    """An argument has no meaning here: a text with a NUL or a lone surrogate, a number out of the
    32-bit range, an unknown kind, a pointer the library was not given."""


class IndexOutOfRangeError(JwwError, IndexError):
    """An index or a range lies outside its list."""


class OutOfMemoryError(JwwError, MemoryError):
    """Memory ran out inside the library."""


class FileMissingError(JwwError, FileNotFoundError):
    """There is no hand-over file of that name (a folder is none)."""


class FileUnreadableError(JwwError, OSError):
    """The hand-over file could not be read: no access, no regular file, a read that failed."""


class FileUndecodableError(JwwError, ValueError):
    """The hand-over file is not in its encoding: invalid UTF-8 after a UTF-8 byte-order mark, or
    UTF-16 of an odd number of bytes."""


class WriteFailedError(JwwError, OSError):
    """The reply could not be written (a folder that is not there, no access, a full disk)."""


class InternalError(JwwError):
    """A fault inside the library that no other error names."""


# The C interface's result codes (jwwgaibu.h) and their classes.
OK = 0
ERROR_CLASSES: Dict[int, Type[JwwError]] = {
    1: ClosedError,  # a NULL handle: only a closed object gets there
    2: InvalidArgumentError,
    3: IndexOutOfRangeError,
    4: InvalidArgumentError,
    5: OutOfMemoryError,
    6: FileMissingError,
    7: FileUnreadableError,
    8: FileUndecodableError,
    9: WriteFailedError,
    10: InvalidArgumentError,
    11: InvalidArgumentError,
    12: InternalError,
}
