"""Move analysis, grades and rescues, checked against solves of the positions
they speak of."""

import json

import pytest

import tavrend


def after(tiles, move):
    return [t for t in tiles if t not in (move.a, move.b)]


def test_the_verdicts_of_moves_hold(turtles):
    # A losing move at the start among the safe ones.
    tiles = tavrend.deal("turtle", seed=turtles.crossroads)
    a = tavrend.analyze(tiles, seed=1)
    assert (a.status, a.verdict) == ("solved", "winnable")
    assert {m.verdict for m in a.moves} == {"safe", "losing"}
    for m in a.moves:
        assert m.a.group == m.b.group == m.group
        want = "solved" if m.verdict == "safe" else "impossible"
        assert tavrend.solve(after(tiles, m), seed=1).status == want

    lost = tavrend.analyze(tavrend.deal("turtle", seed=turtles.lost), seed=1)
    assert lost.verdict == "lost" and {m.verdict for m in lost.moves} == {"losing"}
    stopped = tavrend.analyze(tavrend.deal("turtle", seed=turtles.hard), seed=1, work_limit=100)
    assert (stopped.status, stopped.stop, stopped.verdict) == ("stopped", "work", "unknown")
    assert stopped.evaluations + stopped.playouts == 100 and {m.verdict for m in stopped.moves} == {"unknown"}
    with pytest.raises(tavrend.Rejected, match="overlap"):
        tavrend.analyze("0 0 0 1 0 1 0 1")


def test_a_grade(turtles):
    tiles = tavrend.deal("turtle", seed=3)
    g = tavrend.grade(tiles, 200, 2, seed=1)
    assert (g.status, g.verdict, g.games, g.walks) == ("solved", "winnable", 200, 2)
    assert g.random_win_rate == g.wins / g.games and g.random_win_rate_low <= g.random_win_rate <= g.random_win_rate_high
    assert g.difficulty in ("easy", "medium", "hard", "expert")
    assert tavrend.grade(tiles, 200, 2, seed=1)._replace(seconds=0) == g._replace(seconds=0)
    lost = tavrend.grade(tavrend.deal("turtle", seed=turtles.lost), 50, seed=1)
    assert (lost.verdict, lost.difficulty) == ("lost", "none")


def test_a_rescue(turtles):
    tiles = tavrend.deal("turtle", seed=turtles.crossroads)
    played = tavrend.solve(tiles, seed=3).pairs[:10]
    fine = tavrend.rescue(tiles, played, seed=1)
    assert (fine.verdict, fine.winnable, fine.undo, fine.left) == ("winnable", 10, 0, 124)

    # One losing move at the start: the game is winnable only before it.
    losing = next(m for m in tavrend.analyze(tiles, seed=1).moves if m.verdict == "losing")
    r = tavrend.rescue(tiles, [(losing.a, losing.b)], seed=1)
    assert (r.verdict, r.winnable, r.undo, r.left) == ("lost", 0, 1, 142)
    on_table = after(tiles, losing)
    assert sorted((t.row, t.col, t.lev) for t in r.reshuffle) == sorted((t.row, t.col, t.lev) for t in on_table)
    assert sorted(t.group for t in r.reshuffle) == sorted(t.group for t in on_table)
    assert tavrend.solve(r.reshuffle, seed=1).status == "solved"

    with pytest.raises(tavrend.IllegalMove) as caught:
        tavrend.rescue(tiles, [played[0], played[0]], seed=1)
    assert caught.value.index == 1 and caught.value.result.status == "rejected"
    assert str(caught.value).startswith("move 2 is not legal")
    with pytest.raises(ValueError, match="two tiles or cells"):
        tavrend.rescue(tiles, [((0, 0, 0),)])


@pytest.mark.parametrize("kind", ["playouts", "crossroads", "lost"])
def test_the_same_verdicts_and_grades_as_the_tool(cli, turtles, kind):
    seed = getattr(turtles, kind)
    tiles = tavrend.deal("turtle", seed=seed)
    text = "".join("%d %d %d %d\n" % t for t in tiles)
    want = json.loads(cli("analyze", "-", "--seed", "1", "--json", input=text))
    got = tavrend.analyze(tiles, seed=1)
    assert got.verdict == want["verdict"]
    assert [((m.a.row, m.a.col, m.a.lev), (m.b.row, m.b.col, m.b.lev), m.group, m.verdict) for m in got.moves] == [
        (tuple(m["tiles"][0]), tuple(m["tiles"][1]), m["group"], m["verdict"]) for m in want["moves"]]
    want = json.loads(cli("grade", "-", "--seed", "1", "--games", "300", "--walks", "2", "--json", input=text))
    got = tavrend.grade(tiles, 300, 2, seed=1)
    for key in ("verdict", "difficulty", "games", "wins", "walks", "positions", "crossroads", "moves",
                "random_win_rate", "losing_share"):
        # The tool writes null where the library's name is "none".
        assert getattr(got, key) == (want[key] if want[key] is not None else "none"), key
    assert (got.random_mean_left, got.cuts, got.own_cuts) == (want["random_mean_left"], want["cuts"], want["own_cuts"])
    assert format(got.layout_hash, "016x") == want["layout_hash"]


def test_grade_progress_and_the_class_alone(turtles):
    tiles = tavrend.deal("turtle", seed=3)
    heard = []
    g = tavrend.grade(tiles, 200, 2, seed=1, progress=lambda done, total: heard.append((done, total)))
    assert g.status == "solved" and (g.cuts, g.own_cuts) == ("gnome_turtle", True)
    assert {total for _, total in heard} == {200 + 2 * 72}
    assert [done for done, _ in heard] == sorted(done for done, _ in heard) and heard[-1][0] == 200 + 2 * 72

    # A true value back stops the grade as a cancel does; an exception stops it and comes out here.
    stopped = tavrend.grade(tiles, 200, 2, seed=1, progress=lambda done, total: done > 200)
    assert (stopped.status, stopped.stop, stopped.games, stopped.walks) == ("stopped", "cancel", 200, 0)

    def fails(done, total):
        raise KeyError("from the callback")
    with pytest.raises(KeyError, match="from the callback"):
        tavrend.grade(tiles, 200, 2, seed=1, progress=fails)
    with pytest.raises(TypeError, match="progress must be a callable"):
        tavrend.grade(tiles, progress=3)

    # walks=-1: no walk, the same class.
    alone = tavrend.grade(tiles, 200, -1, seed=1)
    assert (alone.status, alone.walks, alone.positions, alone.difficulty) == ("solved", 0, 0, g.difficulty)
    with pytest.raises(ValueError, match="walks must be 0 or more, or -1"):
        tavrend.grade(tiles, 200, -2)


def test_the_overlap_rule_is_the_tools(cli):
    # gnome_overpass tells the rules apart: the same proven deal and the same moves as the tool's --rule overlap.
    deal = tavrend.deal("gnome_overpass", seed=1, solvable=True, rule="overlap")
    text = "".join("%d %d %d %d\n" % t for t in deal)
    assert cli("deal", "gnome_overpass", "--seed", "1", "--solvable", "--rule", "overlap") == text
    want = json.loads(cli("analyze", "-", "--seed", "1", "--json", "--rule", "overlap", input=text))
    got = tavrend.analyze(deal, seed=1, rule="overlap")
    assert [((m.a.row, m.a.col, m.a.lev), (m.b.row, m.b.col, m.b.lev), m.verdict) for m in got.moves] == [
        (tuple(m["tiles"][0]), tuple(m["tiles"][1]), m["verdict"]) for m in want["moves"]]
    assert len(got.moves) < len(tavrend.analyze(deal, seed=1).moves)
