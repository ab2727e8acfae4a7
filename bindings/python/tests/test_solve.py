"""The same answers as the tool (and so the C API) on dealt Turtles, and
layouts read as the tool reads them."""

import json
import os
import random
import re
import subprocess
import sys
from pathlib import Path

import pytest

import tavrend
from conftest import LIBRARY, ROOT


def cli_tiles(cli, seed):
    return [tuple(t) for t in json.loads(cli("deal", "turtle", "--seed", str(seed), "--json"))["tiles"]]


# Deals and bounds that take each path: cleared by the playouts, by the
# search, proven impossible, and bounds that leave tiles.
CASES = [("playouts", 0, 0), ("search", 0, 0), ("lost", 0, 0), ("lost", 12, 2), ("playouts", 4, 2),
         ("search", 0, 8)]


@pytest.mark.parametrize("kind,first,second", CASES)
@pytest.mark.parametrize("search", ["auto", "strong", "classic"])
def test_same_answers_as_the_tool(cli, turtles, kind, first, second, search):
    seed = getattr(turtles, kind)
    tiles = tavrend.deal("turtle", seed=seed)
    assert [tuple(t) for t in tiles] == cli_tiles(cli, seed)
    assert tiles.seed == seed
    want = json.loads(cli("solve", "-", "--seed", str(seed), "--bounds", str(first), str(second), "--search", search,
                          "--json", input="".join("%d %d %d %d\n" % t for t in tiles), ok=(0, 1)))
    got = tavrend.solve(tiles, first, second, seed=seed, search=search)
    assert (got.status, got.left, got.tiles, got.evaluations, got.playouts, got.nodes) == (
        want["status"], want["left"], want["tiles"], want["evaluations"], want["playouts"], want["nodes"])
    assert got.pairs == [tuple(tavrend.Tile(t["row"], t["col"], t["lev"], t["group"]) for t in p)
                         for p in want["solution"]]


def test_a_text_list_and_tuples_solve_alike():
    tiles = tavrend.deal("turtle", seed=3)
    text = " ".join("%d,%d,%d,%d;" % t for t in tiles)
    untimed = lambda r: r._replace(seconds=0)
    assert untimed(tavrend.solve(text, seed=3)) == untimed(tavrend.solve(tiles, seed=3))
    assert tavrend.solve([], seed=1).status == "solved"
    clock = tavrend.solve(tiles)
    assert clock.status == "solved" and untimed(clock) == untimed(tavrend.solve(tiles, seed=clock.seed))


def test_layouts_as_the_tool_reads_them(tmp_path):
    turtle = tavrend.read_layout("turtle")
    assert len(turtle) == 144 and turtle == [(t.row, t.col, t.lev) for t in tavrend.deal("turtle", seed=9)]
    plain = tmp_path / "four.txt"
    plain.write_text("# four in a row\n0 0 0\n0 2 0\n0 4 0\n0 6 0\n")
    assert tavrend.read_layout(plain) == [(0, 0, 0), (0, 2, 0), (0, 4, 0), (0, 6, 0)]
    assert tavrend.read_layout(str(plain)) == tavrend.read_layout(plain)
    dealt = tavrend.deal(plain, seed=5)
    assert sorted(t.group for t in dealt) == [0, 0, 0, 0]
    assert tavrend.deal([(0, 0, 0), (0, 2, 0)], seed=5) == [(0, 0, 0, 0), (0, 2, 0, 0)]
    assert tavrend.solve(dealt).left == 0


def test_standard_layouts_and_plain_files_need_no_tool(cli, tmp_path, monkeypatch):
    # Read as the tool reads them, sorted, with the tool out of reach.
    want = {name: json.loads(cli("deal", "--json", "--seed", "0", name))["tiles"] for name in ("tower", "turtle")}
    shuffled = tmp_path / "shuffled.txt"
    shuffled.write_text("\n".join("%d %d %d" % tuple(t[:3]) for t in reversed(want["tower"])) + "\n")
    monkeypatch.setenv("TAVREND_CLI", str(tmp_path / "no-such-tool"))
    for name, tiles in want.items():
        assert tavrend.read_layout(name) == [tuple(t[:3]) for t in tiles]
    assert tavrend.read_layout(shuffled) == tavrend.read_layout("kmahjongg_tower")
    bad = tmp_path / "bad.txt"
    bad.write_text("0 0 0\n0 2\n")
    with pytest.raises(tavrend.TavrendError, match=r'bad.txt, line 2: expected three numbers "row col lev"'):
        tavrend.read_layout(bad)
    with pytest.raises(tavrend.TavrendError, match="the tavrend tool"):
        tavrend.read_layout(ROOT / "data" / "layouts" / "raw" / "kmahjongg_cat.layout")


def test_versions_agree():
    header = (ROOT / "include" / "tavrend.h").read_text()
    parts = [re.search(r"#define TAVREND_VERSION_%s (\d+)" % p, header).group(1) for p in ("MAJOR", "MINOR", "PATCH")]
    assert tavrend.__version__ == ".".join(parts) == tavrend.library_version()
    pyproject = (ROOT / "bindings" / "python" / "pyproject.toml").read_text()
    assert re.search(r'^version = "([^"]+)"', pyproject, re.M).group(1) == tavrend.__version__


def test_the_library_beside_the_package(tmp_path):
    package = Path(tavrend.__file__).resolve().parent
    copy = tmp_path / "tavrend"
    copy.mkdir()
    for f in package.glob("*.py"):
        (copy / f.name).write_bytes(f.read_bytes())
    (copy / "libtavrend.so").write_bytes(Path(LIBRARY).read_bytes())
    env = {k: v for k, v in os.environ.items() if k != "TAVREND_LIBRARY"}
    env["PYTHONPATH"] = str(tmp_path)
    out = subprocess.run([sys.executable, "-c", "import tavrend; print(tavrend.library_path()); "
                          "print(tavrend.solve([(0, 0, 0, 1), (0, 2, 0, 1)], seed=0).status)"],
                         env=env, capture_output=True, text=True, cwd=tmp_path, check=True).stdout.split()
    assert out == [str(copy / "libtavrend.so"), "solved"]
    env["TAVREND_LIBRARY"] = str(tmp_path / "nothing.so")
    failed = subprocess.run([sys.executable, "-c", "import tavrend; tavrend.solve('')"], env=env,
                            capture_output=True, text=True, cwd=tmp_path)
    assert failed.returncode != 0 and "TAVREND_LIBRARY" in failed.stderr and "nothing.so" in failed.stderr


@pytest.mark.parametrize("seed,max_draws", [(5, None), (5, 0), (77, 1)])
def test_solvable_deals_as_the_tool_deals_them(cli, seed, max_draws):
    args = ["deal", "turtle", "--seed", str(seed), "--solvable", "--json"]
    if max_draws is not None:
        args += ["--max-draws", str(max_draws)]
    want = json.loads(cli(*args))
    got = tavrend.deal("turtle", seed=seed, solvable=True, max_draws=max_draws)
    assert [tuple(t) for t in got] == [tuple(t) for t in want["tiles"]]
    assert (got.seed, got.method, got.draws) == (want["seed"], want["method"], want["draws"])
    assert got.proof == [tuple(p) for p in want["proof"]] and len(got.proof) == len(got) // 2
    assert all(got[a].group == got[b].group for a, b in got.proof)
    assert tavrend.solve(got, seed=1).status == "solved"
    if got.method == "redrawn":
        assert list(got) == tavrend.deal("turtle", seed=got.seed)


@pytest.mark.parametrize("order", ["shuffled", "reversed"])
def test_any_order_of_the_positions_gets_the_same_deal(cli, order):
    # A layout is the set of its positions: in another order, the same cells
    # get the tool's groups, plain and winnable.
    for extra in ([], ["--solvable"]):
        want = [tuple(t) for t in json.loads(cli("deal", "turtle", "--seed", "42", "--json", *extra))["tiles"]]
        positions = [t[:3] for t in want]
        if order == "shuffled":
            random.Random(4).shuffle(positions)
        else:
            positions.reverse()
        got = tavrend.deal(positions, seed=42, solvable=bool(extra))
        assert len(got) == 144 and [t[:3] for t in got] == positions
        assert sorted(tuple(t) for t in got) == sorted(want)
