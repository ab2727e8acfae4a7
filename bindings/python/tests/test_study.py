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
