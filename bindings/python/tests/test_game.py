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
        # tavrend_refusal_t: 1 no tile, 3 same, 4 not free, 5 groups.
        cases = [
            ((covered, mate), 4, "not free"),
            ((a, b), 5, "group"),
            ((a, a), 3, None),
            (((99, 99, 9), a), 1, None),
        ]
        for (x, y), code, words in cases:
            with pytest.raises(tavrend.GameRefused) as e:
                g.play(x, y)
            assert e.value.refusal == code and str(e.value)
            if words:
                assert words in str(e.value)
            assert g.save() == before and g.left == 144
        for call, code in ((g.undo, 6), (g.redo, 7)):
            with pytest.raises(tavrend.GameRefused) as e:
                call()
            assert e.value.refusal == code and str(e.value)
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
        assert e.value.refusal == 2  # taken already
        g.undo()
        assert (g.left, g.redoable) == (144, 2) and g.free_tiles() == start
        g.redo()
        g.redo()
        assert g.save() == after_two

        with tavrend.Game() as h:
            with pytest.raises(tavrend.GameRefused) as e:
                h.hint()
            assert e.value.refusal == 11
            h.restore(after_two)
            assert h.save() == after_two and (h.left, h.played) == (140, 2)
            assert h.moves() == g.moves() and h.hint(seed=1).move == g.hint(seed=1).move
            with pytest.raises(tavrend.GameRefused) as e:
                h.restore("tavrend game 1\nnonsense\n")
            assert e.value.refusal == 10 and h.save() == after_two
    with pytest.raises(tavrend.TavrendError, match="closed"):
        g.left
