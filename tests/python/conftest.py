"""What the tests of the Python package share: the fixtures, and the C++ layer's own reading of
a file (the program jww_dump, built beside the tests) to compare with."""
import json
import math
import os
import subprocess
from pathlib import Path
from typing import Any, Dict

import pytest

import jwwgaibu

HERE = Path(__file__).resolve().parent
EVERY_KIND = HERE.parent / "capi" / "fixtures" / "every-kind.TXT"
SJIS = HERE.parent.parent / "examples" / "offset-copy" / "test" / "sjis" / "JWC_TEMP.TXT"
EXTREMES = HERE / "fixtures" / "extremes.TXT"
LONE_SURROGATE = HERE / "fixtures" / "lone-surrogate.TXT"


def dump(path: Path) -> Dict[str, Any]:
    """What the C++ layer reads from `path`, and its replies (see dump.cpp)."""
    text = subprocess.run([os.environ["JWW_DUMP"], str(path)], check=True,
                          capture_output=True).stdout
    return json.loads(text)


def plain(value: Any) -> Any:
    """A record as the dump writes it: nested dicts and lists, infinities as text."""
    if isinstance(value, tuple) and hasattr(value, "_asdict"):
        return {k: plain(v) for k, v in value._asdict().items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, float) and not math.isfinite(value):
        return "nan" if math.isnan(value) else ("inf" if value > 0 else "-inf")
    return value


@pytest.fixture
def every_kind() -> jwwgaibu.TJGdata:
    """The fixture that holds every kind of record, read, with the reply started."""
    jg = jwwgaibu.TJGdata.open(EVERY_KIND)
    jg.S_Init()
    yield jg
    jg.close()
