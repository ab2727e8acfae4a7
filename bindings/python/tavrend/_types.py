"""The values the package hands out and takes: tiles and positions, the
results of each call, a deal, and the cancel flag."""

from __future__ import annotations

import ctypes
import os
from typing import Any, Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union


def _short(self: Any) -> str:
    """A result's repr with its long lists counted, not printed."""
    def shown(v: Any) -> str:
        return f"<{len(v)} items>" if isinstance(v, list) and len(v) > 2 else repr(v)
    return f"{type(self).__name__}({', '.join(f'{n}={shown(v)}' for n, v in zip(self._fields, self))})"


class Tile(NamedTuple):
    row: int
    col: int
    lev: int
    group: int


class Position(NamedTuple):
    row: int
    col: int
    lev: int


TileLike = Union[Tile, Tuple[int, int, int, int], Sequence[int]]
Tiles = Union[str, Sequence[TileLike]]
LayoutLike = Union[str, "os.PathLike[str]", Sequence[Union[Position, Tuple[int, int, int], Sequence[int]]]]


class Result(NamedTuple):
    """One solve.  status is "solved", "impossible", "stopped" or "rejected";
    left is the tiles the best assignment found leaves (-1: none found);
    pairs is the removal sequence, played first to last; diagnostic is the
    rejection in words ("" unless rejected); stop says which limit stopped
    the solve ("none", "work", "time" or "cancel"); check is the failed
    check as the library states it ("" unless rejected).  A solve stopped
    before it found an assignment within the bound keeps its best play so
    far, unproven: unproven_left tiles (-1: none) and its unproven_pairs, a
    move a game can still offer as a hint."""

    status: str
    left: int
    pairs: List[Tuple[Tile, Tile]]
    diagnostic: str
    stop: str
    seed: int
    tiles: int
    evaluations: int
    playouts: int
    nodes: int
    seconds: float
    check: str = ""
    unproven_left: int = -1
    unproven_pairs: List[Tuple[Tile, Tile]] = []

    def __repr__(self) -> str:
        return _short(self)


class Move(NamedTuple):
    """A move of an analysed position: two free tiles of one group, and its
    verdict: "safe" (the position after it can still be cleared), "losing"
    (proven: it cannot) or "unknown" (a limit came first)."""

    a: Tile
    b: Tile
    group: int
    verdict: str


class Analysis(NamedTuple):
    """The verdict of a position ("winnable", "lost" or "unknown") and of
    each of its moves.  status is "solved" when every verdict is known,
    "stopped" when a limit or the cancel came first."""

    status: str
    stop: str
    verdict: str
    moves: List[Move]
    solves: int
    seed: int
    evaluations: int
    playouts: int
    seconds: float
    diagnostic: str = ""
    check: str = ""

    def __repr__(self) -> str:
        return _short(self)


class Grade(NamedTuple):
    """The grade of a deal: its verdict, the random player's win rate (with
    its 95% Wilson interval) over games games, the crossroads along walks
    games of a player who takes random safe moves, and the difficulty
    ("easy", "medium", "hard", "expert", or "none" for a lost or undecided
    deal).  random_mean_left is the tiles the random games left on average
    (between deals of one win rate, fewer is easier); cuts names the
    standard layout whose cuts gave the class (None when there is no
    class), own_cuts whether that is the deal's own layout, found by
    layout_hash (else the Turtle's stood in)."""

    status: str
    stop: str
    verdict: str
    difficulty: str
    ntiles: int
    games: int
    wins: int
    random_win_rate: float
    random_win_rate_low: float
    random_win_rate_high: float
    walks: int
    positions: int
    crossroads: int
    moves: int
    losing: int
    crossroads_per_walk: float
    losing_share: float
    seed: int
    evaluations: int
    playouts: int
    seconds: float
    diagnostic: str = ""
    check: str = ""
    random_mean_left: float = 0.0
    layout_hash: int = 0
    cuts: Optional[str] = None
    own_cuts: bool = False


class Rescue(NamedTuple):
    """The rescue of a game: verdict of the position now; winnable, the
    moves played to reach the last position still winnable (-1: none), and
    undo, the moves to take back to get there; reshuffle, new groups for
    the tiles on the table now that make it winnable (None when none was
    found), uniform when it was drawn uniformly among the winnable ones;
    proof, an order that clears the reshuffle (positions in it, two a pair),
    which Game(reshuffle, proof=...) takes as its first plan."""

    status: str
    stop: str
    verdict: str
    winnable: int
    undo: int
    left: int
    reshuffle: Optional[List[Tile]]
    uniform: bool
    draws: int
    seed: int
    evaluations: int
    playouts: int
    seconds: float
    diagnostic: str = ""
    check: str = ""
    proof: Optional[List[int]] = None

    def __repr__(self) -> str:
        return _short(self)


class Hint(NamedTuple):
    """A hint: move, two tiles that keep a winnable position winnable (None
    when there is none: won, lost, or no proven move known within the
    limits), and proven, whether there is one; status is the position's
    ("unknown", "won", "winnable", "lost"); source where the move came from
    ("none", "plan", "repair", "solve", "rule"); stop the limit of a solve
    that stopped.  unproven is then the first move of its best playout: NOT
    proven, it may lose a winnable position."""

    move: Optional[Tuple[Tile, Tile]]
    proven: bool
    status: str
    source: str
    stop: str
    unproven: Optional[Tuple[Tile, Tile]]
    evaluations: int
    playouts: int
    seconds: float


class Deal(List[Tile]):
    """The tiles of a deal, tile i on position i of the layout; .seed is the
    seed that dealt them.  A solvable deal also has .method ("redrawn":
    tavrend.deal(layout, seed) deals it too; "built": from a clearing
    order), .draws (deals drawn and solved) and .proof, an order that clears
    it: pairs of position numbers, played first to last.  .rule is the
    covering rule it was dealt for (and proven under), which a Game of it
    plays by."""

    def __init__(self, tiles: Iterable[Tile], seed: int, method: str = "", draws: int = 0,
                 proof: Optional[List[Tuple[int, int]]] = None, rule: str = "standard"):
        super().__init__(tiles)
        self.seed = seed
        self.method = method
        self.draws = draws
        self.proof = proof or []
        self.rule = rule


class Cancel:
    """A cancel flag: set() from any thread stops the solves that were given it."""

    def __init__(self) -> None:
        self._flag = ctypes.c_int32(0)

    def set(self) -> None:
        self._flag.value = 1

    def is_set(self) -> bool:
        return self._flag.value != 0
