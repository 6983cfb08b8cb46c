"""What the package reads is what the C++ layer reads: every setting and every field of every
record kind, compared with the layer's own dump of the same file; and the write-backs' replies."""
import threading

import pytest

import jwwgaibu
from conftest import EVERY_KIND, EXTREMES, LONE_SURROGATE, SJIS, dump, plain

# The dump's keys, and how the package gives each.
SETTINGS = ["MojiCode", "Jikukaku", "ZumenFile", "LGrpScale", "ZumenXsize", "ZumenYsize",
            "Mojisyu", "RGB", "Zusun", "AreaX1", "AreaY1", "AreaX2", "AreaY2", "CurLGrp",
            "CurLay", "CurCol", "CurLtp", "CurWid", "CurMjs", "CurMjsW", "CurMjsH", "CurMjsD",
            "CurMjsC", "CurFont", "IPoints", "IPointN", "WidF", "LGrpStat", "LGrpName",
            "LayStat", "LayName"]
LISTS = ["EntityOrder", "Lines", "Circles", "Arcs", "Texts", "Points", "Marks", "Dims",
         "Blocks", "Solids2", "Solids3", "Solids4", "SolidsC", "SolidsE", "SolidsO", "SolidsG"]


def read_state(jg: jwwgaibu.TJGdata) -> dict:
    state = {name: plain(getattr(jg, name)) for name in SETTINGS}
    state.update({name: plain(list(getattr(jg, name)())) for name in LISTS})
    return state


@pytest.mark.parametrize("path", [EVERY_KIND, SJIS, EXTREMES], ids=lambda p: p.name)
def test_every_field_is_the_layers(path):
    want = dump(path)
    jg = jwwgaibu.TJGdata.open(path)
    assert jg.ReadStatus() == want["ReadStatus"] == jwwgaibu.ReadStatus.READ
    got = read_state(jg)
    for key in SETTINGS + LISTS:
        assert got[key] == want["state"][key], key


def test_the_fixture_holds_every_kind():
    jg = jwwgaibu.TJGdata.open(EVERY_KIND)
    assert {e.yn for e in jg.EntityOrder()} == set(jwwgaibu.Kind)
    counts = [jg.EntLineN, jg.EntCircN, jg.EntArcN, jg.EntTextN, jg.EntPntN, jg.EntMarkN,
              jg.EntDimN, jg.EntBlkN, jg.EntSld2N, jg.EntSld3N, jg.EntSld4N, jg.EntSldCN,
              jg.EntSldEN, jg.EntSldON, jg.EntSldGN]
    assert counts == [3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1] and jg.EntN == 18
    # The lists under the C++ layer's names too.
    vectors = [jg.EntLine, jg.EntCirc, jg.EntArc, jg.EntText, jg.EntPnt, jg.EntMark, jg.EntDim,
               jg.EntBlk, jg.EntSld2, jg.EntSld3, jg.EntSld4, jg.EntSldC, jg.EntSldE, jg.EntSldO,
               jg.EntSldG]
    assert [len(v) for v in vectors] == counts and list(jg.EntNo) == list(jg.EntityOrder())
    assert list(jg.EntSldE) == list(jg.SolidsE()) and jg.EntText[1] == jg.Texts()[1]


@pytest.mark.parametrize("path", [EVERY_KIND, SJIS], ids=lambda p: p.name)
def test_write_backs_are_the_layers(path):
    want = dump(path)
    jg = jwwgaibu.TJGdata.open(path)
    jg.S_Init()
    jg.S_EntAllp()
    assert list(jg.ReplyLines()) == want["S_EntAllp"]
    # Every override, in its place.
    jg = jwwgaibu.TJGdata.open(path)
    jg.S_Init()
    jg.S_EntAll(3, 4, 10, 2, 1, 5, 1, 255)
    assert list(jg.ReplyLines()) == want["S_EntAll"]


def test_one_by_one_slices_and_columns_give_the_bulk_records(monkeypatch):
    # Bulk copies of two records at a time, so that the lists of three cross a boundary.
    monkeypatch.setattr(jwwgaibu.EntityList, "_CHUNK", 2)
    monkeypatch.setattr(jwwgaibu.EntityList, "_COLUMN_CHUNK", 2)
    jg = jwwgaibu.TJGdata.open(EVERY_KIND)
    for name in LISTS:
        entities = getattr(jg, name)()
        bulk = list(entities)
        assert [entities[i] for i in range(len(entities))] == bulk, name
        assert entities[-1] == bulk[-1] and entities[1:] == bulk[1:]
        assert entities[::2] == bulk[::2] and entities[5:1] == []
    lines = jg.Lines()
    x1, y2, lgrp, crv = lines.columns("x1", "y2", "att.LGrp", "CrvNo")
    assert x1.typecode == "d" and lgrp.typecode == "i"
    assert list(x1) == [e.x1 for e in lines] and list(y2) == [e.y2 for e in lines]
    assert list(lgrp) == [e.att.LGrp for e in lines] and list(crv) == [0, 1, 1]
    (lin_x2,) = jg.Dims().columns("lin.x2")
    assert list(lin_x2) == [50.0]
    assert sum(jg.Lines().columns("x2")[0]) == 120.0


def test_a_list_holds_what_was_stored_when_it_was_made():
    jg = jwwgaibu.TJGdata.open(EVERY_KIND)
    lines = jg.Lines()
    jg.A_Line(1, 2, 3, 4)
    assert len(lines) == 3 and len(jg.Lines()) == 4 and jg.Lines()[3].x2 == 3


def test_texts_keep_their_characters():
    jg = jwwgaibu.TJGdata.open(EXTREMES)
    (text,) = jg.Texts()
    assert "絵文字😀" in text.st and "\t タブ" in text.st
    assert jg.LGrpName[1] == "層" * 300
    assert jg.Blocks()[0].nam == "名前 に 空白"
    assert jg.Lines()[0].x1 == float("inf") and jg.Lines()[1].y1 == float("-inf")


def test_a_lone_surrogate_comes_out_as_a_replacement_character():
    # The C++ layer keeps it; UTF-8 cannot, and the C interface gives U+FFFD in its place.
    assert dump(LONE_SURROGATE)["state"]["Texts"][0]["st"] == "a\ud800b"
    jg = jwwgaibu.TJGdata.open(LONE_SURROGATE)
    assert jg.Texts()[0].st == "a\ufffdb" and jg.EntLineN == 1


def test_distinct_objects_on_distinct_threads():
    want = read_state(jwwgaibu.TJGdata.open(EVERY_KIND))
    results = []

    def work():
        for _ in range(20):
            results.append(read_state(jwwgaibu.TJGdata.open(EVERY_KIND)) == want)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [True] * 80
