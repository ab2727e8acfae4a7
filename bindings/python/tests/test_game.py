"""The game object through the bindings: every answer is the library's, so
these check that the shell hands calls and refusals through intact."""

import pytest

import tavrend


@pytest.fixture(scope="module")
def deal():
    return tavrend.deal("turtle", seed=7, solvable=True)


def test_hints_win_the_game_and_every_hint_is_proven(deal):
    with tavrend.Game(deal) as g:
        assert (g.tiles, g.left, g.played) == (144, 144, 0)
        sources = set()
        while g.left:
            h = g.hint(seed=1, time_limit=5)
            assert h.proven and h.status == "winnable", h
            assert h.move[0].group == h.move[1].group
            free = g.free_tiles()
            assert h.move[0] in free and h.move[1] in free
            sources.add(h.source)
            g.play(*h.move)
        assert g.status() == "won" and g.played == 72
        assert g.hint().move is None and g.hint().status == "won"
        # The deal's proof is the first plan: no search was needed.
        assert sources == {"plan"}


def test_a_refused_move_leaves_the_game_unchanged_and_says_why(deal):
    with tavrend.Game(deal) as g:
        before = g.save()
        free = set(g.free_tiles())
        covered = next(t for t in deal if t not in free)
        mate = next(t for t in free if t.group == covered.group)
        a = sorted(free)[0]
        b = next(t for t in free if t.group != a.group)
        cases = [
            ((covered, mate), "not free", 4, "not free"),
            ((a, b), "groups", 5, "group"),
            ((a, a), "same", 3, None),
            (((99, 99, 9), a), "no tile", 1, None),
        ]
        for (x, y), reason, code, words in cases:
            with pytest.raises(tavrend.GameRefused) as e:
                g.play(x, y)
            assert (e.value.reason, e.value.refusal) == (reason, code) and str(e.value)
            if words:
                assert words in str(e.value)
            assert g.save() == before and g.left == 144
        for call, reason in ((g.undo, "undo"), (g.redo, "redo")):
            with pytest.raises(tavrend.GameRefused) as e:
                call()
            assert e.value.reason == reason and str(e.value)
        with pytest.raises(tavrend.GameRefused):
            tavrend.Game(deal, proof=[(0, 1)] * 72)
        with pytest.raises(tavrend.GameRefused, match="overlap"):
            tavrend.Game([(0, 0, 0, 1), (0, 1, 0, 1)])


def test_undo_redo_and_a_saved_game_read_back(deal):
    with tavrend.Game(deal) as g:
        start = g.free_tiles()
        first = g.hint().move
        g.play(*first)
        second = g.hint().move
        g.play(*second)
        after_two = g.save()
        g.undo()
        assert (g.left, g.played, g.redoable) == (142, 1, 1)
        with pytest.raises(tavrend.GameRefused) as e:
            g.play(*first)
        assert e.value.reason == "gone"
        g.undo()
        assert (g.left, g.redoable) == (144, 2) and g.free_tiles() == start
        g.redo()
        g.redo()
        assert g.save() == after_two

        with tavrend.Game() as h:
            with pytest.raises(tavrend.GameRefused) as e:
                h.hint()
            assert e.value.reason == "no deal"
            h.restore(after_two)
            assert h.save() == after_two and (h.left, h.played) == (140, 2)
            assert h.table() == g.table() == [t for t in deal if t not in first + second]
            assert h.moves() == g.moves() and h.hint(seed=1).move == g.hint(seed=1).move
            with pytest.raises(tavrend.GameRefused) as e:
                h.restore("tavrend game 1\nnonsense\n")
            assert e.value.reason == "saved" and h.save() == after_two
    with pytest.raises(tavrend.TavrendError, match="closed"):
        g.left


def position(g):
    """What the table and the history are, apart from the plan a game keeps."""
    return g.left, g.played, g.redoable, g.free_tiles()


def test_analysis_and_rescue_of_a_game_leave_it_unchanged(turtles):
    # A Turtle whose first moves include a losing one.
    tiles = tavrend.deal("turtle", seed=turtles.crossroads)
    with tavrend.Game(tiles) as g:
        before = position(g)
        a = g.analyze(seed=1)
        # The same verdicts as an analysis of the tile list: the moves are the game's.
        assert (a.status, a.verdict) == ("solved", "winnable")
        assert a.moves == tavrend.analyze(tiles, seed=1).moves and {m.verdict for m in a.moves} == {"safe", "losing"}
        assert position(g) == before
        fine = g.rescue(seed=1)
        assert (fine.verdict, fine.winnable, fine.undo, fine.left) == ("winnable", 0, 0, 144)

        losing = next(m for m in a.moves if m.verdict == "losing")
        g.play(losing.a, losing.b)
        after = position(g)
        assert g.analyze(seed=1).verdict == "lost"
        r = g.rescue(seed=1)
        assert (r.verdict, r.winnable, r.undo, r.left) == ("lost", 0, 1, 142)
        assert r == tavrend.rescue(tiles, [(losing.a, losing.b)], seed=1)._replace(seconds=r.seconds)
        assert position(g) == after
        # The reshuffle is a new game, its proof the plan: the first hint needs no search.
        with tavrend.Game(r.reshuffle, proof=r.proof) as again:
            h = again.hint(seed=1, work_limit=1)
            assert (h.proven, h.source, h.evaluations + h.playouts) == (True, "plan", 0)
    with tavrend.Game() as empty:
        for call in (empty.analyze, empty.rescue):
            with pytest.raises(tavrend.GameRefused) as e:
                call()
            assert e.value.reason == "no deal" and str(e.value)


@pytest.fixture(scope="module")
def overpass():
    """A deal proven under GNOME Mahjongg's covering rule, and one proven
    under the library's, of a layout that tells the rules apart."""
    return (tavrend.deal("gnome_overpass", seed=1, solvable=True, rule="overlap"),
            tavrend.deal("gnome_overpass", seed=1, solvable=True))


def test_a_deal_proven_under_the_overlap_rule_is_won_by_its_hints_under_it(overpass):
    deal, _ = overpass
    assert deal.rule == "overlap" and tavrend.solve(deal, seed=1, rule="overlap").status == "solved"
    assert tavrend.deal("gnome_overpass", seed=1, rule="overlap").rule == "overlap"
    with tavrend.Game(deal) as g:  # the deal's rule
        assert g.analyze(seed=1).moves == tavrend.analyze(deal, seed=1, rule="overlap").moves
        sources = set()
        while g.left:
            h = g.hint(seed=1, time_limit=5)
            assert h.proven and h.status == "winnable", h
            sources.add(h.source)
            g.play(*h.move)
        assert sources == {"plan"} and g.status() == "won"


def test_the_rule_reaches_the_game_and_the_solves(overpass):
    overlap, standard = overpass
    # Under the library's rule more tiles are free: one of its moves is refused under GNOME's.
    with tavrend.Game(overlap, rule="standard") as loose, tavrend.Game(overlap) as strict:
        assert set(strict.free_tiles()) < set(loose.free_tiles())
        extra = next(m for m in loose.moves() if m not in strict.moves())
        with pytest.raises(tavrend.GameRefused, match="not free") as e:
            strict.play(extra.a, extra.b)
        assert e.value.reason == "not free"
    # The library's proof of its own deal gets stuck under GNOME's rule.
    with pytest.raises(tavrend.GameRefused) as e:
        tavrend.Game(standard, rule="overlap")
    assert e.value.reason == "proof"
    assert len(tavrend.analyze(overlap, seed=1).moves) > len(tavrend.analyze(overlap, seed=1, rule="overlap").moves)
    for call in (lambda: tavrend.solve(standard, rule="gnome"), lambda: tavrend.Game(standard, rule="gnome"),
                 lambda: tavrend.deal("gnome_overpass", rule="Overlap")):
        with pytest.raises(ValueError, match='"standard" or "overlap"'):
            call()


def test_the_grade_of_the_games_deal_is_the_deals(deal):
    want = tavrend.grade(deal, 300, 1, seed=3)
    heard = []
    with tavrend.Game(deal) as g:
        got = g.grade(300, 1, seed=3, progress=lambda done, total: heard.append((done, total)))
    same = dict(evaluations=0, playouts=0, seconds=0)
    assert got._replace(**same) == want._replace(**same)
    assert heard and heard[-1] == (300 + 72, 300 + 72)
    with tavrend.Game() as empty, pytest.raises(tavrend.GameRefused) as e:
        empty.grade()
    assert e.value.reason == "no deal"
