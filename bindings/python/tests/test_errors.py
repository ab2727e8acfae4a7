"""Errors are exceptions: a rejected list with its check in words, bad
arguments, a closed solver, layouts that cannot be read or dealt."""

import pickle

import pytest

import tavrend
from conftest import ROOT

REJECTED = [
    ("0 0 0 1\n0 1 0 1\n", "tile 1 and tile 2 overlap on level 0", 1065),
    ("0 0 0 1\n0 0 0 1\n", "tile 2 (row 0, column 0, level 0) stands on the same cell as tile 1", 1048),
    ("0 0 0 1\n0 2 0 1\n0 4 0 1\n", "group 1 has an odd number of tiles", 242),
    ("".join("0 %d 0 7\n" % (2 * i) for i in range(5)), "group 7 has more than four tiles; tile 5 is its fifth", 233),
    ("0 0 0 1\n0 2 0", "the list ends in the middle of tile 2: its group is missing", 1041),
    ("45 0 0 1\n0 2 0 1\n", "tile 1 (row 45, column 0, level 0, group 1) cannot be placed", 1048),
    ("hello world", "the text is not a tile list: it has a letter where tile 1 should be", 0),
    ("0 0 0 1 0 2 0 1 end", "a letter where tile 3 should be", 0),
    ("-- ; --", "the text holds no tile", 0),
]


@pytest.mark.parametrize("text,words,line", REJECTED)
def test_a_rejected_list_raises_with_its_words(text, words, line):
    with pytest.raises(tavrend.Rejected) as caught:
        tavrend.solve(text, seed=0)
    assert words in str(caught.value)
    r = caught.value.result
    assert r.status == "rejected" and r.diagnostic == str(caught.value) and r.pairs == []
    assert r.check.endswith("(Tavrendr, line %d)" % line)
    assert isinstance(caught.value, ValueError) and isinstance(caught.value, tavrend.TavrendError)


def _rejections():
    """tests/diagnostics.tsv: the words of every check, as every host gives them."""
    for line in (ROOT / "tests" / "diagnostics.tsv").read_text().splitlines():
        if line and not line.startswith("#"):
            name, text, words = line.split("\t")
            yield pytest.param(text.replace("\\n", "\n"), words, id=name)


@pytest.mark.parametrize("text,words", _rejections())
def test_the_words_of_every_check_are_the_librarys(text, words):
    with pytest.raises(tavrend.Rejected) as caught:
        tavrend.solve(text)
    assert str(caught.value) == words


@pytest.mark.parametrize("tiles,error,words", [
    ([(0, 0, 0, -1), (0, 2, 0, 1)], ValueError, "tile 1's group must be 0 or more"),
    ([(0, 0, 0)], ValueError, "tile 1 must be four numbers"),
    ([(0, 0, 0, 1.5)], TypeError, "must be an integer"),
    ("0 0 0 1\0 0 2 0 1", ValueError, "NUL"),
])
def test_lists_no_library_call_can_hold(tiles, error, words):
    with pytest.raises(error, match=words):
        tavrend.solve(tiles)


def test_bounds_beyond_32_bits_saturate():
    assert tavrend.solve("0 0 0 1 0 2 0 1", 2**40, -2**40, seed=0).left == 0
    with pytest.raises(TypeError, match="first must be an integer"):
        tavrend.solve("", 0.5)


def test_bad_options():
    for kwargs, words in [({"seed": -1}, "seed must be 0 or more"), ({"time_limit": 0}, "time_limit"),
                          ({"work_limit": -5}, "work_limit"), ({"search": "fast"}, "search must be")]:
        with pytest.raises(ValueError, match=words):
            tavrend.solve("", **kwargs)


def test_a_closed_solver():
    s = tavrend.Solver()
    assert s.solve("0 0 0 1 0 2 0 1", seed=0).left == 0
    s.close()
    s.close()
    with pytest.raises(tavrend.TavrendError, match="closed"):
        s.solve("")
    with tavrend.Solver() as t:
        assert t.solve("", seed=0).status == "solved"


def test_layouts_that_cannot_be_read_or_dealt(tmp_path):
    with pytest.raises(tavrend.TavrendError, match="no standard layout or file called nothing-here"):
        tavrend.read_layout("nothing-here")
    odd = tmp_path / "odd.txt"
    odd.write_text("0 0 0\n0 2 0\n0 4 0\n")
    with pytest.raises(tavrend.TavrendError, match="odd"):
        tavrend.deal(odd, seed=1)
    # A study's error comes from one of its threads, and stops the others.
    for jobs in (1, 3):
        with pytest.raises(tavrend.TavrendError, match="odd"):
            tavrend.study(odd, 100000, jobs=jobs)
    with pytest.raises(tavrend.TavrendError, match="cannot be dealt"):
        tavrend.deal([(0, 0, 0), (0, 1, 0)], seed=1)
    with pytest.raises(ValueError, match="three numbers"):
        tavrend.deal([(0, 0)], seed=1)


def _raised(call):
    with pytest.raises(tavrend.TavrendError) as caught:
        call()
    return caught.value


@pytest.mark.parametrize("kind,call,fields", [
    (tavrend.Rejected, lambda: tavrend.solve("0 0 0 1 0 1 0 1"), ("result",)),
    (tavrend.IllegalMove, lambda: tavrend.rescue(tavrend.deal("turtle", seed=3), [((0, 0, 0), (0, 2, 0))]),
     ("index", "result")),
    (tavrend.GameRefused, lambda: tavrend.Game().hint(), ("refusal", "reason")),
    (tavrend.TavrendError, lambda: tavrend.read_layout("nothing-here"), ()),
])
def test_errors_pickle_with_their_fields(kind, call, fields):
    # As a process pool hands an error back to its caller.
    error = _raised(call)
    assert type(error) is kind
    back = pickle.loads(pickle.dumps(error))
    assert type(back) is kind and str(back) == str(error) and back.args == error.args
    for name in fields:
        assert getattr(back, name) == getattr(error, name), name


def test_public_names_are_the_packages():
    for name in tavrend.__all__:
        assert getattr(tavrend, name).__module__ == "tavrend", name
