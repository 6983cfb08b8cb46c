"""Every failure as the caller meets it: an exception of its own class, with a message that names
the cause; the with block that saves only what ended well; the library that cannot be found."""
import os
import subprocess
import sys

import pytest

import jwwgaibu
from jwwgaibu import _native
from conftest import EVERY_KIND

# Every result code of the C interface: its class, and the Python exception it also is.
CODES = [
    (1, jwwgaibu.ClosedError, ValueError),
    (2, jwwgaibu.InvalidArgumentError, ValueError),
    (3, jwwgaibu.IndexOutOfRangeError, IndexError),
    (4, jwwgaibu.InvalidArgumentError, ValueError),
    (5, jwwgaibu.OutOfMemoryError, MemoryError),
    (6, jwwgaibu.FileMissingError, FileNotFoundError),
    (7, jwwgaibu.FileUnreadableError, OSError),
    (8, jwwgaibu.FileUndecodableError, ValueError),
    (9, jwwgaibu.WriteFailedError, OSError),
    (10, jwwgaibu.InvalidArgumentError, ValueError),
    (11, jwwgaibu.InvalidArgumentError, ValueError),
    (12, jwwgaibu.InternalError, jwwgaibu.JwwError),
    (99, jwwgaibu.JwwError, Exception),
]


@pytest.mark.parametrize("code,cls,base", CODES)
def test_each_code_has_its_class_and_message(code, cls, base):
    with pytest.raises(cls) as raised:
        _native.check(code, "doing it")
    assert isinstance(raised.value, base) and isinstance(raised.value, jwwgaibu.JwwError)
    assert type(raised.value) is cls and raised.value.code == code
    assert str(raised.value) == "doing it: " + _native.error_text(code)


def test_file_errors_name_the_file_and_the_cause(tmp_path):
    missing = tmp_path / "無い.TXT"
    with pytest.raises(jwwgaibu.FileMissingError, match="無い.TXT.*the file does not exist") as e:
        jwwgaibu.TJGdata.open(missing)
    assert e.value.filename == str(missing)
    with pytest.raises(jwwgaibu.FileMissingError):
        jwwgaibu.TJGdata.open(tmp_path)  # a folder is no file
    with pytest.raises(jwwgaibu.FileUnreadableError, match="cannot be read"):
        jwwgaibu.TJGdata.open("/proc/self/mem")  # a regular file whose reading fails
    bad = tmp_path / "bad.TXT"
    bad.write_bytes(b"\xef\xbb\xbf0 0 1 1\r\n\xc3(\r\n")
    jg = jwwgaibu.TJGdata()
    with pytest.raises(jwwgaibu.FileUndecodableError, match="not in its encoding"):
        jg.OpenTempFile(bad)
    assert jg.ReadStatus() == jwwgaibu.ReadStatus.UNDECODABLE and jg.EntN == 0
    with pytest.raises(jwwgaibu.WriteFailedError, match="no such folder") as e:
        jg.SaveTempFile(tmp_path / "no such folder" / "JWC_TEMP.TXT")
    assert isinstance(e.value, OSError)


def test_arguments_the_library_cannot_take(every_kind):
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="32 bits"):
        every_kind.S_LGrp(1 << 31)
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="NUL"):
        every_kind.S_Text(0, 0, 0, 1, 0, "a\0b")
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="Unicode"):
        every_kind.S_Comment("\ud800")
    with pytest.raises(TypeError):
        every_kind.S_Comment(b"bytes")
    with pytest.raises(TypeError):
        every_kind.S_Attr(1, 2)
    with pytest.raises(IndexError):
        every_kind.Lines()[3]
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="no field 'x9'"):
        every_kind.Lines().columns("x9")
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="no numeric field"):
        every_kind.Lines().columns("att")
    assert every_kind.ReplyLines() == ()  # nothing of the above wrote a line


def test_a_closed_object_says_so():
    jg = jwwgaibu.TJGdata.open(EVERY_KIND)
    lines = jg.Lines()
    jg.close()
    jg.close()
    for use in (jg.S_Init, lambda: jg.EntN, lambda: list(lines)):
        with pytest.raises(jwwgaibu.ClosedError, match="closed"):
            use()


def test_the_with_block_saves_only_when_it_ends_well(tmp_path):
    path = tmp_path / "JWC_TEMP.TXT"
    path.write_bytes(EVERY_KIND.read_bytes())
    with pytest.raises(RuntimeError):
        with jwwgaibu.TJGdata.open(path) as jg:
            jg.S_Init()
            jg.S_Line(0, 0, 1, 1)
            raise RuntimeError("the tool failed")
    assert path.read_bytes() == EVERY_KIND.read_bytes()
    with jwwgaibu.TJGdata.open(path) as jg:
        jg.no_reply()
    assert path.read_bytes() == EVERY_KIND.read_bytes()
    with jwwgaibu.TJGdata.open(path) as jg:
        jg.S_Init()
        jg.S_Line(0, 0, 1, 1)
    assert path.read_bytes() == b"\xef\xbb\xbf0 0 1 1\r\n"
    with pytest.raises(jwwgaibu.ClosedError):
        jg.S_Init()  # the block's end freed it
    other = tmp_path / "reply.TXT"
    with jwwgaibu.TJGdata().reply_to(other):
        pass
    assert other.read_bytes() == b"hq\r\n"
    with pytest.raises(jwwgaibu.InvalidArgumentError, match="no file to save the reply to"):
        with jwwgaibu.TJGdata():
            pass


def test_the_library_that_cannot_be_loaded(tmp_path):
    code = "import jwwgaibu"
    for value, said in (("/no/such/libjwwgaibu.so.1", "no such file"),
                        (str(EVERY_KIND), "JWWGAIBU_LIBRARY")):
        env = dict(os.environ, JWWGAIBU_LIBRARY=value)
        run = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True,
                             text=True)
        assert run.returncode != 0
        assert "LibraryNotFoundError" in run.stderr and said in run.stderr
        assert value in run.stderr
