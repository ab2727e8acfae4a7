"""A study gives the per-deal values of `tavrend stats --json`."""

import json

import pytest

import tavrend


def stats(cli, *args):
    lines = [json.loads(l) for l in cli("stats", *args, "--json").splitlines()]
    return [{k: v for k, v in l.items() if k != "type"} for l in lines if l["type"] == "deal"]


def untimed(records):
    return [{k: v for k, v in r.items() if k != "seconds"} for r in records]


@pytest.mark.parametrize("deals,seed,work_limit,search", [
    (40, 0, None, "strong"),
    (30, 7, None, "classic"),
    (25, 12345678901234567890, 300, "strong"),
])
def test_a_study_equals_stats(cli, deals, seed, work_limit, search):
    args = ["turtle", "--deals", str(deals), "--seed", str(seed), "--search", search]
    if work_limit:
        args += ["--work-limit", str(work_limit)]
    want = stats(cli, *args)
    got = tavrend.study("turtle", deals, seed=seed, jobs=4, work_limit=work_limit, search=search)
    assert untimed(got) == untimed(want)
    assert [r["seed"] for r in got] == [tavrend.deal_seed(seed, d) for d in range(deals)]
    assert [set(r) for r in got] == [set(r) for r in want]
    assert {r["result"] for r in want} >= ({"stopped"} if work_limit else {"cleared"})
    # Nothing depends on the number of threads.
    assert untimed(tavrend.study("turtle", deals, seed=seed, jobs=1, work_limit=work_limit, search=search)) == untimed(got)


def test_a_study_of_a_file_and_its_frame(tmp_path):
    layout = tmp_path / "rows.txt"
    layout.write_text("".join("%d %d 0\n" % (2 * r, 2 * c) for r in range(2) for c in range(6)))
    records = tavrend.study(layout, 6, seed=3)
    assert [r["deal"] for r in records] == list(range(6))
    assert tavrend.study(str(layout), 0) == []
    try:
        import pandas  # noqa: F401
    except ImportError:
        with pytest.raises(ImportError):
            records.dataframe()
    else:
        frame = records.dataframe()
        assert list(frame["deal"]) == list(range(6)) and "result" in frame.columns


def header_line(cli, *args):
    return json.loads(cli("stats", *args, "--json").splitlines()[0])


@pytest.mark.parametrize("work_limit", [None, 2000])
def test_a_study_proves_the_fewest_tiles_left_as_stats_does(cli, work_limit):
    # The classic search, whose work never changes, so that the limit keeps
    # stopping some minimisations as the other searches get faster.
    args = ["turtle", "--deals", "120", "--seed", "1", "--min-left", "--search", "classic"]
    if work_limit:
        args += ["--work-limit", str(work_limit)]
    records = tavrend.study("turtle", 120, seed=1, jobs=4, work_limit=work_limit, search="classic", min_left=True)
    assert untimed(records) == untimed(stats(cli, *args))
    least = [r for r in records if "min_left" in r]
    assert least and all(r["result"] == "not clearable" for r in least)
    # Under the limit some minimisations stop: the fewest found, not proven.
    assert any(not r["min_left_proven"] for r in least) == bool(work_limit)
    header = header_line(cli, *args)
    for key in ("version", "search", "layout", "map", "tiles", "seed", "deals", "work_limit", "time_limit_seconds",
                "min_left"):
        assert records.header[key] == header[key], key
    # The summary is the tool's: the fraction, its interval, the bounds.
    want = json.loads(cli("stats", *args, "--json").splitlines()[-1])
    got = records.summary()
    for key in ("count", "cleared", "not_clearable", "stopped", "solvable", "fraction_bounds", "bounds_interval",
                "min_left_counts"):
        assert got[key] == want[key], key
    assert (got["stopped"] > 0) == bool(work_limit) and got["seconds"]["mean"] > 0
    assert tavrend.study("turtle", 0).summary()["solvable"] is None
