"""What the library hands back, read into the package's values: the words
of its codes and of a rejection, and the results in its structs."""

from __future__ import annotations

import ctypes
import functools
from typing import Any, Dict, List, Optional, TypeVar

from . import _library as _lib
from ._library import Diagnostic, TavrendError, TileC, library, require
from ._types import Analysis, Grade, Move, Rescue, Result, Tile


class Rejected(TavrendError, ValueError):
    """The tile list failed one of the library's checks.  str() gives the
    check in words; .result is the call's result (status "rejected")."""

    def __init__(self, result: Any, message: str = ""):
        super().__init__(message or result.diagnostic)
        self.result = result


class IllegalMove(Rejected):
    """A move of a rescued game is not legal at its turn; .index is its
    number (0 is the first move)."""

    def __init__(self, index: int, result: Rescue):
        super().__init__(result, f"move {index + 1} is not legal at its turn: its tiles are not both on the "
                                 "table and free, or not of one group")
        self.index = index


def library_version() -> str:
    """The loaded library's version, "1.2.0"."""
    return str(library().tavrend_version_string().decode())


def _words(d: Diagnostic) -> str:
    """A rejection in words: the library's text of the diagnostic."""
    text = require("tavrend_diagnostic_text")
    n = text(ctypes.byref(d), None, 0)
    if n <= 0:
        return ""
    out = ctypes.create_string_buffer(n + 1)
    text(ctypes.byref(d), out, n + 1)
    return out.value.decode()


def _check(d: Diagnostic) -> str:
    """The failed check as the library names it: "condition (source, line N)"."""
    if not d.condition:
        return ""
    return f"{d.condition.decode()} ({d.source.decode() if d.source else ''}, line {d.line})"


def _diagnostic(r: Any) -> Dict[str, Any]:
    rejected = r.status == 3
    return {"diagnostic": _words(r.diagnostic) if rejected else "", "check": _check(r.diagnostic) if rejected else ""}


_R = TypeVar("_R", Result, Analysis, Grade, Rescue)


def _checked(result: _R) -> _R:
    if result.status == "rejected":
        raise Rejected(result)
    return result


def _tile(t: TileC) -> Tile:
    return Tile(t.row, t.col, t.lev, t.group)


@functools.lru_cache(maxsize=None)
def _name(function: str, code: int) -> str:
    """A code's word, from the library's name function for its kind."""
    return str(require(function)(code).decode())


def _status(code: int) -> str:
    return _name("tavrend_status_name", code)


def _stop(code: int) -> str:
    return _name("tavrend_stop_name", code)


def _verdict(code: int) -> str:
    return _name("tavrend_verdict_name", code)


def _refused(rc: int, what: str = "call") -> TavrendError:
    """The error of a call the library refused with status rc."""
    return TavrendError(f"the library refused the {what}: {_status(rc)}")


_UNDEALABLE = ("the layout cannot be dealt: an odd count, more than 400 positions, a cell outside the grid or "
               "two positions on one level sharing a 2 x 2 block")


def _move(m: _lib.Move) -> Move:
    return Move(_tile(m.tiles[0]), _tile(m.tiles[1]), m.group, _verdict(m.verdict))


def _analysis_moves(handle: int, n: int) -> List[Move]:
    """The n moves of the handle's last analysis."""
    read = require("tavrend_analysis_move")
    moves = []
    m = _lib.Move()
    for i in range(n):
        read(handle, i, ctypes.byref(m))
        moves.append(_move(m))
    return moves


def _analysis(a: _lib.Analysis, moves: List[Move]) -> Analysis:
    return _checked(Analysis(status=_status(a.status), stop=_stop(a.stop), verdict=_verdict(a.verdict), moves=moves,
                             solves=a.solves, seed=a.seed, evaluations=a.evaluations, playouts=a.playouts,
                             seconds=a.seconds, **_diagnostic(a)))


def _reshuffle(handle: int, r: _lib.Rescue) -> Optional[List[Tile]]:
    """The reshuffle of the handle's last rescue, or None when it found none."""
    if not r.shuffled:
        return None
    read = require("tavrend_rescue_tile")
    t = TileC()
    reshuffle = []
    for i in range(r.nleft):
        read(handle, i, ctypes.byref(t))
        reshuffle.append(_tile(t))
    return reshuffle


def _rescue(r: _lib.Rescue, reshuffle: Optional[List[Tile]]) -> Rescue:
    out = Rescue(status=_status(r.status), stop=_stop(r.stop), verdict=_verdict(r.verdict), winnable=r.winnable,
                 undo=r.undo, left=r.nleft, reshuffle=reshuffle, uniform=bool(r.uniform), draws=r.draws, seed=r.seed,
                 evaluations=r.evaluations, playouts=r.playouts, seconds=r.seconds, **_diagnostic(r),
                 proof=list(r.proof[:2 * r.npairs]) if reshuffle is not None else None)
    if out.status == "rejected" and r.illegal >= 0:
        raise IllegalMove(r.illegal, out)
    return _checked(out)


def _grade(g: _lib.Grade) -> Grade:
    """A tavrend_grade_t as a Grade (raising Rejected for a rejected deal)."""
    fields = {n: getattr(g, n) for n in Grade._fields if n not in (
        "status", "stop", "verdict", "difficulty", "diagnostic", "check", "cuts", "own_cuts")}
    return _checked(Grade(status=_status(g.status), stop=_stop(g.stop), verdict=_verdict(g.verdict),
                          difficulty=_name("tavrend_difficulty_name", g.difficulty), **fields,
                          **_diagnostic(g), cuts=g.cuts.decode() if g.cuts else None,
                          own_cuts=bool(g.own_cuts)))
