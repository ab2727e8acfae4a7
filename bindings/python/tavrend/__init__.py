"""tavrend: a solver for stacked tile-matching solitaire, from Python.

    >>> import tavrend
    >>> tiles = tavrend.deal("turtle", seed=3)
    >>> r = tavrend.solve(tiles, seed=3)
    >>> r.status, r.left, r.pairs[0]
    ('solved', 0, (Tile(row=..., ...), Tile(...)))

The shared library (libtavrend.so, libtavrend.dylib or tavrend.dll) is found
through TAVREND_LIBRARY, beside this package, or on the system.  Solves
release the GIL: threads, each solving, run at the same time.
"""

from __future__ import annotations

import concurrent.futures
import ctypes
import functools
import operator
import os
import secrets
import threading
from typing import Any, Callable, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union

from . import _library as _lib, _tool
from ._library import (RULE_OVERLAP, SEARCH_AUTO, SEARCH_STRONG, VERSION, Diagnostic,
                       Options, PositionC, Result as _ResultC, TavrendError, TileC, library,
                       library_path, require)

__version__ = VERSION
__all__ = [
    "Analysis", "Cancel", "Deal", "Game", "GameRefused", "Grade", "Hint", "IllegalMove", "Move", "Position", "Rejected", "Rescue", "Result",
    "Solver", "StudyRecords", "TavrendError", "Tile", "analyze", "deal", "deal_seed", "grade", "library_path",
    "library_version", "read_layout", "rescue", "solve", "study",
]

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
    deal)."""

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


class Rescue(NamedTuple):
    """The rescue of a game: verdict of the position now; winnable, the
    moves played to reach the last position still winnable (-1: none), and
    undo, the moves to take back to get there; reshuffle, new groups for
    the tiles on the table now that make it winnable (None when none was
    found), uniform when it was drawn uniformly among the winnable ones."""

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

    def __repr__(self) -> str:
        return _short(self)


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


class Cancel:
    """A cancel flag: set() from any thread stops the solves that were given it."""

    def __init__(self) -> None:
        self._flag = ctypes.c_int32(0)

    def set(self) -> None:
        self._flag.value = 1

    def is_set(self) -> bool:
        return self._flag.value != 0


def library_version() -> str:
    """The loaded library's version, "1.1.0"."""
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


def _seconds(value: Any) -> float:
    if not value > 0:
        raise ValueError(f"time_limit must be a number of seconds above 0, not {value!r}")
    return float(value)


_UNDEALABLE = ("the layout cannot be dealt: an odd count, more than 400 positions, a cell outside the grid or "
               "two positions on one level sharing a 2 x 2 block")


def _uint(value: Any, what: str, bits: int = 64) -> int:
    """value as an unsigned integer of the library's: a larger one would wrap."""
    try:
        v = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None
    if v < 0:
        raise ValueError(f"{what} must be 0 or more, not {v}")
    if v >= 2**bits:
        raise ValueError(f"{what} must be below 2**{bits}, not {v}")
    return v


def _bound(value: Any, what: str) -> int:
    try:
        v = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None
    # As the classic entry does with its doubles: beyond 32 bits saturates.
    return max(-2**31, min(2**31 - 1, v))


def _tilelist(tiles: Tiles) -> bytes:
    if isinstance(tiles, (bytes, bytearray)):
        text = bytes(tiles)
    elif isinstance(tiles, str):
        text = tiles.encode()
    else:
        lines = []
        for i, t in enumerate(tiles):
            if isinstance(t, (str, bytes)) or len(t) != 4:
                raise ValueError(f"tile {i + 1} must be four numbers (row, col, lev, group), not {t!r}")
            # The library reads digits only: a sign would be a separator, and
            # -1 would come through as 1.
            lines.append("%d %d %d %d\n" % tuple(_uint(v, f"tile {i + 1}'s {n}")
                                                  for v, n in zip(t, ("row", "col", "lev", "group"))))
        text = "".join(lines).encode()
    if b"\0" in text:
        raise ValueError("the tile list holds a NUL byte")
    return text


def _search_flag(search: str) -> int:
    if search == "auto":
        return SEARCH_AUTO
    if search == "strong":
        return SEARCH_STRONG
    if search == "classic":
        return 0
    raise ValueError(f'search must be "auto", "strong" or "classic", not {search!r}')


def _rule_flag(rule: str) -> int:
    """The covering rule's flag: "standard", the library's own (a tile is
    covered by an overlapping tile on the level directly above), or
    "overlap", GNOME Mahjongg's (by any overlapping tile on a higher
    level)."""
    if rule == "standard":
        return 0
    if rule == "overlap":
        return RULE_OVERLAP
    raise ValueError(f'rule must be "standard" or "overlap", not {rule!r}')


def _cancel(cancel: Optional[Cancel]) -> Cancel:
    """The flag a call stops at: the caller's, or one of its own for Ctrl-C."""
    if cancel is None:
        return Cancel()
    if not isinstance(cancel, Cancel):
        raise TypeError(f"cancel must be a tavrend.Cancel (whose set() stops the call), not {type(cancel).__name__}")
    return cancel


def _options(seed: Optional[int], time_limit: Optional[float], work_limit: Optional[int], search: str,
             cancel: Cancel, rule: str = "standard") -> Options:
    o = Options()
    library().tavrend_options_init(ctypes.byref(o))
    o.flags = _search_flag(search) | _rule_flag(rule)
    # A seed of None is drawn here, 64 random bits: the library's clock seed
    # counts whole seconds, so calls within one second would repeat it.
    o.seed = secrets.randbits(64) if seed is None else _uint(seed, "seed")
    if work_limit is not None:
        o.work_limit = _uint(work_limit, "work_limit")
    if time_limit is not None:
        o.time_limit_ms = _seconds(time_limit) * 1000.0
    o.cancel = ctypes.pointer(cancel._flag)
    return o


class _Owned:
    """A library object this Python object owns: freed by close(), at the
    end of a with block, or when collected.  Subclasses set _handle, _lock
    and _free, the library function that frees the object."""

    _handle: Optional[int]
    _lock: threading.Lock
    _free: Callable[[int], None]

    def close(self) -> None:
        """Frees the library object; later calls raise TavrendError.  Twice is harmless."""
        with self._lock:
            if self._handle:
                self._free(self._handle)
                self._handle = None

    def __enter__(self: _O) -> _O:
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __del__(self) -> None:
        handle = getattr(self, "_handle", None)
        if handle:
            self._free(handle)
            self._handle = None


_O = TypeVar("_O", bound=_Owned)
_T = TypeVar("_T")


class Solver(_Owned):
    """A solver handle with its own tables.  One thread at a time solves on
    a handle (others wait for it); different handles solve in parallel.
    The module's solve() keeps one handle per thread."""

    def __init__(self) -> None:
        self._lib = library()
        self._free = self._lib.tavrend_solver_free
        self._handle = self._lib.tavrend_solver_create()
        if not self._handle:
            raise MemoryError("no memory for a tavrend solver handle")
        self._lock = threading.Lock()

    def _run(self, call: Callable[[int], Tuple[int, Any]], flag: Cancel) -> Any:
        """call(handle) under the handle's lock; a refused call is an error.
        On the main thread the call runs on a helper thread, so that Ctrl-C
        is seen at once: it sets the call's cancel flag, waits the few
        milliseconds the library takes to stop, and goes on as
        KeyboardInterrupt."""
        with self._lock:
            if not self._handle:
                raise TavrendError("the solver was closed")
            rc, out = _interruptible(call, self._handle, flag)
            if rc != 0:
                raise TavrendError("the library refused the call: " + self._lib.tavrend_status_name(rc).decode())
            return out

    def solve(self, tiles: Tiles, first: int = 0, second: int = 0, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None,
              search: str = "auto", cancel: Optional[Cancel] = None, rule: str = "standard") -> Result:
        """See tavrend.solve."""
        text = _tilelist(tiles)
        bounds = _bound(first, "first"), _bound(second, "second")
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        r = _ResultC()
        r.size = ctypes.sizeof(r)

        def call(handle: int) -> Tuple[int, List[Tuple[Tile, Tile]]]:
            rc = self._lib.tavrend_solve(handle, text, bounds[0], bounds[1], ctypes.byref(options), ctypes.byref(r))
            pairs = []
            pair = (TileC * 2)()
            # The handle holds one sequence: the proven one, or else the unproven.
            for i in range(max(r.npairs, r.unproven_npairs) if rc == 0 else 0):
                self._lib.tavrend_solution_pair(handle, i, pair)
                pairs.append((_tile(pair[0]), _tile(pair[1])))
            return rc, pairs

        pairs = self._run(call, flag)
        proven = r.npairs > 0 or r.unproven_npairs == 0
        return _checked(Result(status=_status(r.status), left=r.left, pairs=pairs if proven else [],
                               stop=_stop(r.stop), seed=r.seed, tiles=r.ntiles, evaluations=r.evaluations,
                               playouts=r.playouts, nodes=r.nodes, seconds=r.seconds, **_diagnostic(r),
                               unproven_left=r.unproven_left, unproven_pairs=[] if proven else pairs))

    def analyze(self, tiles: Tiles, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
                work_limit: Optional[int] = None, search: str = "auto",
                cancel: Optional[Cancel] = None, rule: str = "standard") -> "Analysis":
        """See tavrend.analyze."""
        analyze = require("tavrend_analyze")
        text = _tilelist(tiles)
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        a = _lib.Analysis()
        a.size = ctypes.sizeof(a)

        def call(handle: int) -> Tuple[int, List[Move]]:
            rc = analyze(handle, text, ctypes.byref(options), ctypes.byref(a))
            return rc, _analysis_moves(handle, a.nmoves if rc == 0 else 0)

        return _analysis(a, self._run(call, flag))

    def grade(self, tiles: Tiles, games: int = 1000, walks: int = 1, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
              cancel: Optional[Cancel] = None, rule: str = "standard") -> "Grade":
        """See tavrend.grade."""
        grade = require("tavrend_grade")
        text = _tilelist(tiles)
        games, walks = _uint(games, "games"), _uint(walks, "walks")
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        g = _lib.Grade()
        g.size = ctypes.sizeof(g)
        self._run(lambda handle: (grade(handle, text, _bound(games, "games"), _bound(walks, "walks"),
                                        ctypes.byref(options), ctypes.byref(g)), None), flag)
        fields = {n: getattr(g, n) for n in Grade._fields if n not in (
            "status", "stop", "verdict", "difficulty", "diagnostic", "check")}
        return _checked(Grade(status=_status(g.status), stop=_stop(g.stop), verdict=_verdict(g.verdict),
                              difficulty=_name("tavrend_difficulty_name", g.difficulty), **fields,
                              **_diagnostic(g)))

    def rescue(self, tiles: Tiles, moves: Sequence[Tuple[Sequence[int], Sequence[int]]], *,
               seed: Optional[int] = None, time_limit: Optional[float] = None, work_limit: Optional[int] = None,
               search: str = "auto", cancel: Optional[Cancel] = None, rule: str = "standard") -> "Rescue":
        """See tavrend.rescue."""
        rescue = require("tavrend_rescue")
        text = _tilelist(tiles)
        cells = []
        for i, move in enumerate(moves):
            if isinstance(move, (str, bytes)) or len(move) != 2:
                raise ValueError(f"move {i + 1} must be two tiles or cells, not {move!r}")
            for cell in move:
                if isinstance(cell, (str, bytes)) or len(cell) not in (3, 4):
                    raise ValueError(f"move {i + 1} must be two tiles or cells, not {move!r}")
                cells.append(Position(*(_uint(v, f"move {i + 1}'s {n}") for v, n in zip(cell, ("row", "col", "lev")))))
        array = _positions_c(cells)
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        r = _lib.Rescue()
        r.size = ctypes.sizeof(r)

        def call(handle: int) -> Tuple[int, Optional[List[Tile]]]:
            rc = rescue(handle, text, array, len(cells) // 2, ctypes.byref(options), ctypes.byref(r))
            return rc, _reshuffle(handle, r) if rc == 0 else None

        return _rescue(r, self._run(call, flag))

    def deal_winnable(self, positions: Sequence[Position], seed: int, *, max_draws: Optional[int] = None,
                      work_limit: Optional[int] = None, time_limit: Optional[float] = None, search: str = "auto",
                      cancel: Optional[Cancel] = None, rule: str = "standard") -> "Deal":
        """See tavrend.deal with solvable=True."""
        winnable = require("tavrend_deal_winnable")
        o = _lib.DealOptions()
        require("tavrend_deal_options_init")(ctypes.byref(o))
        o.flags = _search_flag(search) | _rule_flag(rule)
        if max_draws is not None:
            o.max_draws = _bound(_uint(max_draws, "max_draws"), "max_draws")
        if work_limit is not None:
            o.work_limit = _uint(work_limit, "work_limit")
        if time_limit is not None:
            o.time_limit_ms = _seconds(time_limit) * 1000.0
        flag = _cancel(cancel)
        o.cancel = ctypes.pointer(flag._flag)
        array, n = _positions_c(positions), len(positions)
        groups = (ctypes.c_int32 * max(1, n))()
        r = _lib.DealResult()
        r.size = ctypes.sizeof(r)

        def call(handle: int) -> Tuple[int, None]:
            rc = winnable(handle, array, n, _uint(seed, "seed"), ctypes.byref(o), groups, ctypes.byref(r))
            if rc == -6:
                raise TavrendError(_UNDEALABLE)
            return rc, None

        self._run(call, flag)
        if r.status != 0:
            raise TavrendError(f"no deal proven clearable ({r.draws} drawn, {r.draws_impossible} of them proven "
                               f"not clearable, {r.draws_stopped} stopped at the work limit; stopped at "
                               f"{_stop(r.stop)})")
        tiles = (Tile(p.row, p.col, p.lev, groups[i]) for i, p in enumerate(positions))
        proof = [(r.proof[2 * i], r.proof[2 * i + 1]) for i in range(r.npairs)]
        return Deal(tiles, r.seed, method=_name("tavrend_deal_method_name", r.method), draws=r.draws, proof=proof,
                    rule=rule)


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
                 evaluations=r.evaluations, playouts=r.playouts, seconds=r.seconds, **_diagnostic(r))
    if out.status == "rejected" and r.illegal >= 0:
        raise IllegalMove(r.illegal, out)
    return _checked(out)


_pool: Optional[concurrent.futures.ThreadPoolExecutor] = None


def _interruptible(call: Callable[[int], Tuple[int, Any]], handle: int, flag: Cancel) -> Tuple[int, Any]:
    """call(handle); on the main thread on the helper thread, so that Ctrl-C
    sets the call's cancel flag, waits for the library to stop and goes on
    as KeyboardInterrupt."""
    if threading.current_thread() is not threading.main_thread():
        return call(handle)
    future = _helper().submit(call, handle)
    try:
        return future.result()
    except KeyboardInterrupt:
        flag.set()
        concurrent.futures.wait([future])
        raise


def _helper() -> concurrent.futures.ThreadPoolExecutor:
    """The one thread that runs the main thread's calls (see Solver._run)."""
    global _pool
    if _pool is None:
        _pool = concurrent.futures.ThreadPoolExecutor(1, thread_name_prefix="tavrend")
    return _pool


_local = threading.local()


def _solver() -> Solver:
    s = getattr(_local, "solver", None)
    if s is None:
        s = _local.solver = Solver()
    return s


def solve(tiles: Tiles, first: int = 0, second: int = 0, *, seed: Optional[int] = None,
          time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
          cancel: Optional[Cancel] = None, rule: str = "standard") -> Result:
    """Solves a tile list: a string as the library reads it (four numbers a
    tile: row, col, lev, group) or a sequence of (row, col, lev, group).

    first, second: bounds on the tiles left, in either order.  The larger is
    the most tiles an answer may leave: "impossible" means proven that every
    order of play leaves more.  The smaller says when an answer is good
    enough: the search stops at the first that leaves fewer than the smaller
    + 2, and otherwise goes on to the best one within the larger.  (0, 0)
    asks for a clear; (8, 0) takes the best answer up to 8 tiles left;
    (8, 8) the first one found that leaves at most 9.
    seed: of the random source (None: 64 random bits; Result.seed tells it).
    time_limit in seconds and work_limit in evaluations + playouts stop the
    solve with status "stopped"; so does cancel.set() from another thread,
    for a tavrend.Cancel given as cancel.  Ctrl-C stops a solve of the main
    thread at once, as KeyboardInterrupt.
    search: "auto" (the default), "strong" or "classic".
    rule: the covering rule, "standard" (the library's: a tile on the level
    directly above covers) or "overlap" (GNOME Mahjongg's: any overlapping
    tile on a higher level covers); analyze, grade, rescue, deal and Game
    take it too.

    Raises Rejected, with the failed check in words, when the list fails a
    check; ValueError or TypeError for arguments no list can hold."""
    return _solver().solve(tiles, first, second, seed=seed, time_limit=time_limit, work_limit=work_limit,
                           search=search, cancel=cancel, rule=rule)


def analyze(tiles: Tiles, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
            work_limit: Optional[int] = None, search: str = "auto", cancel: Optional[Cancel] = None,
            rule: str = "standard") -> Analysis:
    """The verdict of a position (the tiles still on the table, as for
    solve) and of each of its moves: which pairs of free tiles keep it
    winnable.  The limits hold for the whole analysis."""
    return _solver().analyze(tiles, seed=seed, time_limit=time_limit, work_limit=work_limit, search=search,
                             cancel=cancel, rule=rule)


def grade(tiles: Tiles, games: int = 1000, walks: int = 1, *, seed: Optional[int] = None,
          time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
          cancel: Optional[Cancel] = None, rule: str = "standard") -> Grade:
    """Grades a deal: the random player's win rate over games games, the
    crossroads along walks games of a random safe player, the difficulty."""
    return _solver().grade(tiles, games, walks, seed=seed, time_limit=time_limit, work_limit=work_limit,
                           search=search, cancel=cancel, rule=rule)


def rescue(tiles: Tiles, moves: Sequence[Tuple[Sequence[int], Sequence[int]]], *, seed: Optional[int] = None,
           time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
           cancel: Optional[Cancel] = None, rule: str = "standard") -> Rescue:
    """Rescues a game: tiles is the start deal, moves the pairs played so
    far, each two tiles or cells ((row, col, lev), (row, col, lev)).  Finds
    the last winnable position of the game and a winnable reshuffle of the
    tiles on the table.  Raises IllegalMove for a move not legal at its turn."""
    return _solver().rescue(tiles, moves, seed=seed, time_limit=time_limit, work_limit=work_limit, search=search,
                            cancel=cancel, rule=rule)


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


def _layout(layout: LayoutLike, map: Optional[str]) -> List[Position]:
    if isinstance(layout, os.PathLike):
        return read_layout(layout, map)
    if isinstance(layout, str):
        return [Position(*p) for p in _tool.positions(layout, map)]
    out = []
    for i, p in enumerate(layout):
        if isinstance(p, (str, bytes)) or len(p) != 3:
            raise ValueError(f"position {i + 1} must be three numbers (row, col, lev), not {p!r}")
        out.append(Position(*(operator.index(v) for v in p)))
    return out


def read_layout(path: Union[str, "os.PathLike[str]"], map: Optional[str] = None) -> List[Position]:
    """The positions of a layout, sorted by (row, col, lev).  A path object is
    always a file; a string is what the tavrend tool takes as LAYOUT: a
    standard layout's name ("turtle", "tower") or a file in the plain
    "row col lev" format, KMahjongg's .layout or GNOME's .map (map: which of
    its maps, default the first).  Standard layouts and plain files are read
    here; the other formats go through the tool (see README).  Raises
    TavrendError with the reader's message."""
    if isinstance(path, os.PathLike):
        path = os.path.abspath(os.fspath(path))
    return [Position(*p) for p in _tool.positions(path, map)]


def _positions_c(positions: Sequence[Position]) -> "ctypes.Array[PositionC]":
    array = (PositionC * max(1, len(positions)))()
    for i, p in enumerate(positions):
        array[i].row, array[i].col, array[i].lev = p
    return array


def _deal_groups(array: "ctypes.Array[PositionC]", n: int, seed: int) -> List[int]:
    groups = (ctypes.c_int32 * max(1, n))()
    rc = library().tavrend_deal(array, n, seed, groups)
    if rc != 0:
        raise TavrendError(_UNDEALABLE if rc == -6 else "the library refused the deal: " +
                           library().tavrend_status_name(rc).decode())
    return list(groups[:n])


def deal(layout: LayoutLike, seed: Optional[int] = None, solvable: bool = False, *,
         map: Optional[str] = None, max_draws: Optional[int] = None, work_limit: Optional[int] = None,
         time_limit: Optional[float] = None, search: str = "auto", cancel: Optional[Cancel] = None,
         rule: str = "standard") -> Deal:
    """Deals groups onto a layout (a standard name, a layout file, or a
    sequence of (row, col, lev)) by the library's dealing rule: the same
    seed gives the same deal as `tavrend deal --seed`.  seed None draws one
    (Deal.seed tells it).

    solvable=True deals one proven clearable (the library's
    tavrend_deal_winnable): redrawn from seed, seed + 1, ... for max_draws
    draws, else built from a clearing order; work_limit bounds each solve,
    time_limit (seconds) the whole call; rule is the covering rule it is
    proven under.  Raises TavrendError when none was found.  A deal that is
    not proven is the same under either rule; Deal.rule keeps it for the
    Game of the deal."""
    positions = _layout(layout, map)
    seed = secrets.randbits(64) if seed is None else _uint(seed, "seed")
    _rule_flag(rule)
    if solvable:
        return _solver().deal_winnable(positions, seed, max_draws=max_draws, work_limit=work_limit,
                                       time_limit=time_limit, search=search, cancel=cancel, rule=rule)
    groups = _deal_groups(_positions_c(positions), len(positions), seed)
    return Deal((Tile(p.row, p.col, p.lev, g) for p, g in zip(positions, groups)), seed, rule=rule)


def deal_seed(seed: int, index: int) -> int:
    """The seed of deal number index (0, 1, ...) of a series with this seed,
    as `tavrend stats` and study() number their deals: a deal number a
    player can type in."""
    return int(require("tavrend_deal_seed")(_uint(seed, "seed"), _uint(index, "index")))


class _StudyWork:
    """What one thread of a study reuses from deal to deal."""

    def __init__(self, n: int, options: Options):
        self.groups = (ctypes.c_int32 * max(1, n))()
        self.options = options
        self.cancel = Cancel()
        self.options.cancel = ctypes.pointer(self.cancel._flag)
        self.result = _ResultC()
        self.result.size = ctypes.sizeof(self.result)


class StudyRecords(List[Dict[str, Any]]):
    """The records of a study, one dict a deal in deal order, with the keys
    and values of `tavrend stats --json`'s deal lines (less "type"), and
    .header, what its header line says of the study (less "type")."""

    header: Dict[str, Any] = {}

    def summary(self) -> Dict[str, Any]:
        """The figures of `tavrend stats --json`'s summary line: the header,
        the counts, "solvable" (the fraction over the decided deals with its
        95% Wilson interval; None when no deal was decided, and biased when
        some stopped), the bounds over all deals that hold whatever the
        stopped deals are ("fraction_bounds", "bounds_interval"), the mean
        seconds, and with min_left the fewest tiles left
        ("min_left_counts")."""
        n = len(self)
        cleared = sum(1 for r in self if r["result"] == "cleared")
        impossible = sum(1 for r in self if r["result"] == "not clearable")
        stopped = n - cleared - impossible
        out: Dict[str, Any] = dict(self.header)
        out.update(count=n, cleared=cleared, not_clearable=impossible, stopped=stopped)
        decided = cleared + impossible
        out["solvable"] = None
        if decided:
            low, high = _wilson(cleared, decided)
            out["solvable"] = {"fraction": cleared / decided, "low": low, "high": high, "decided": decided}
        out["fraction_bounds"] = [cleared / n, (cleared + stopped) / n] if n else [0.0, 0.0]
        out["bounds_interval"] = [_wilson(cleared, n)[0], _wilson(cleared + stopped, n)[1]] if n else [0.0, 0.0]
        out["seconds"] = {"mean": sum(r["seconds"] for r in self) / n if n else 0.0}
        if self.header.get("min_left"):
            counts: Dict[str, Dict[str, int]] = {"proven": {}, "at_most": {}}
            for r in sorted(self, key=lambda r: int(r.get("min_left", -1))):
                if "min_left" in r:
                    kind = counts["proven" if r["min_left_proven"] else "at_most"]
                    kind[str(r["min_left"])] = kind.get(str(r["min_left"]), 0) + 1
            out["min_left_counts"] = counts
        return out

    def dataframe(self) -> Any:
        """The records as a pandas DataFrame (needs pandas)."""
        import pandas  # type: ignore[import]
        return pandas.DataFrame(list(self))


def _wilson(k: int, n: int) -> Tuple[float, float]:
    """The 95% Wilson interval of k out of n: the library's rule, as the tool's."""
    low, high = ctypes.c_double(), ctypes.c_double()
    if require("tavrend_wilson")(k, n, ctypes.byref(low), ctypes.byref(high)) != 0:
        raise ValueError(f"no interval of {k} out of {n}")
    return low.value, high.value


_RESULT_NAMES = {"solved": "cleared", "impossible": "not clearable", "stopped": "stopped"}


def study(layout: LayoutLike, deals: int, seed: int = 0, jobs: Optional[int] = None, *,
          map: Optional[str] = None, work_limit: Optional[int] = None, time_limit: Optional[float] = None,
          search: str = "auto", min_left: bool = False) -> StudyRecords:
    """Deals and solves deals 0 .. deals-1 of a layout as `tavrend stats`
    does: deal d is dealt and solved with the library's seed for deal d of
    a study with this seed.  jobs threads (default: one a core) solve at
    once; the records come in deal order and do not depend on jobs.

    Each record: deal, seed, result ("cleared", "not clearable" or
    "stopped"), status, stop, left, evaluations, playouts, nodes, seconds.
    min_left=True solves each deal that cannot be cleared once more with
    bounds 0 and its number of tiles, as `tavrend stats --min-left` does:
    its record gets min_left, the fewest tiles any order of play leaves, and
    min_left_proven (False when a limit stopped the minimisation: then the
    fewest found).  .header holds what the header line of `tavrend stats
    --json` says of the study that Python knows, and .summary() sums the
    records up as the tool's summary line does."""
    deals = _uint(deals, "deals")
    seed = _uint(seed, "seed")
    positions = _layout(layout, map)
    array, n = _positions_c(positions), len(positions)
    _search_flag(search)
    if jobs is None:
        jobs = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    if jobs < 1:
        raise ValueError(f"jobs must be 1 or more, not {jobs}")

    # The per-deal work holds the GIL, so it is kept to what the record
    # needs: the tile list joined from each position's text and its group,
    # one solve on the thread's handle into the thread's own structs, and
    # no pairs read back.
    lib = library()
    # The dealing rule and the seed of a deal take microseconds: called
    # through PyDLL they keep the GIL, so a thread takes it once a deal, for
    # its solve, and not three times.
    held = ctypes.PyDLL(library_path())
    dealgroups, dealseed = held.tavrend_deal, held.tavrend_deal_seed
    dealgroups.restype, dealgroups.argtypes = lib.tavrend_deal.restype, lib.tavrend_deal.argtypes
    dealseed.restype, dealseed.argtypes = ctypes.c_uint64, [ctypes.c_uint64, ctypes.c_uint64]
    prefixes = [b"%d %d %d " % (p.row, p.col, p.lev) for p in positions]
    local = threading.local()
    threads: List[_StudyWork] = []  # every thread's work, for Ctrl-C

    def one(d: int) -> Dict[str, Any]:
        w: Optional[_StudyWork] = getattr(local, "work", None)
        if w is None:
            w = local.work = _StudyWork(n, _options(0, time_limit or None, work_limit or None, search, Cancel()))
            threads.append(w)
        s = dealseed(seed, d)
        if dealgroups(array, n, s, w.groups) != 0:
            raise TavrendError(_UNDEALABLE)
        text = b"".join([t + b"%d\n" % g for t, g in zip(prefixes, w.groups[:n])])
        options, r = w.options, w.result
        options.seed = s
        _solver()._run(lambda handle: (lib.tavrend_solve(handle, text, 0, 0, ctypes.byref(options),
                                                         ctypes.byref(r)), None), w.cancel)
        status = _status(r.status)
        if status == "rejected":
            raise Rejected(None, _words(r.diagnostic))
        record = {"deal": d, "seed": s, "result": _RESULT_NAMES[status], "status": status, "stop": _stop(r.stop),
                  "left": r.left}
        if min_left and status == "impossible":
            # As stats --min-left: bounds 0 and every tile, the library's minimisation.
            least = solve(text.decode(), 0, n, seed=s, work_limit=work_limit or None, time_limit=time_limit or None,
                          search=search)
            record.update(min_left=least.left, min_left_proven=least.status == "solved")
        record.update(evaluations=r.evaluations, playouts=r.playouts, nodes=r.nodes, seconds=r.seconds)
        return record

    if jobs == 1 or deals <= 1:
        records = StudyRecords(one(d) for d in range(deals))
    else:
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=min(jobs, deals))
        futures = [pool.submit(one, d) for d in range(deals)]
        try:
            records = StudyRecords(f.result() for f in futures)
        except KeyboardInterrupt:
            # Ctrl-C: the deals not started are dropped, the running ones stopped.
            for f in futures:
                f.cancel()
            for w in threads:
                w.cancel.set()
            raise
        finally:
            pool.shutdown(wait=True)
    given = layout if isinstance(layout, (str, os.PathLike)) else None
    records.header = {
        "version": library_version(), "search": search,
        "layout": os.fspath(given) if given is not None else "",
        "map": map or "", "tiles": n, "seed": seed, "deals": deals, "shard": 0, "shards": 1,
        "work_limit": work_limit or 0, "time_limit_seconds": float(time_limit or 0), "min_left": min_left,
        "jobs": jobs,
    }
    return records


_REFUSED = -7


class GameRefused(TavrendError):
    """The game refused a call and is unchanged.  str() gives the library's
    words, with the tiles concerned; .reason the refusal's name ("no tile",
    "gone", "same", "not free", "groups", "undo", "redo", "deal", "proof",
    "saved", "no deal") and .refusal its code (tavrend_refusal_t)."""

    def __init__(self, refusal: int, words: str):
        super().__init__(words)
        self.refusal = refusal
        self.reason = _name("tavrend_refusal_name", refusal)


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


def _cell(cell: Sequence[int], what: str) -> Tuple[int, int, int]:
    if isinstance(cell, (str, bytes)) or len(cell) not in (3, 4):
        raise ValueError(f"{what} must be a tile or a cell (row, col, lev), not {cell!r}")
    row, col, lev = (_bound(v, f"{what}'s {n}") for v, n in zip(cell, ("row", "col", "lev")))
    return row, col, lev


class Game(_Owned):
    """One game of one deal, kept by the library's game object: the tiles on
    the table, the moves played with undo and redo, and a proven plan that
    makes hints cheap.  The object keeps no state of its own; every call
    goes to the library.  One thread at a time plays a game (others wait).

    tiles: the deal, a sequence of (row, col, lev, group), or None for a
    game with no deal yet (restore() gives it one).  proof: an order that
    clears the deal, pairs of position numbers (or a flat list), as
    Deal.proof gives it; a Deal brings its own.  Its first hint is then
    free.  rule: the covering rule of every move and every solve of the
    game, "standard" or "overlap" (see solve); None takes a Deal's own, else
    "standard".  Raises GameRefused with the library's words for a deal that
    fails a check or a proof that does not clear it."""

    def __init__(self, tiles: Optional[Sequence[TileLike]] = None,
                 proof: Optional[Sequence[Union[int, Tuple[int, int]]]] = None, rule: Optional[str] = None):
        self._lib = library()
        require("tavrend_game_create")
        self._free = self._lib.tavrend_game_free
        self._handle = self._lib.tavrend_game_create()
        if not self._handle:
            raise MemoryError("no memory for a tavrend game")
        self._lock = threading.Lock()
        if rule is None:
            rule = getattr(tiles, "rule", "standard")
        flags = _rule_flag(str(rule))
        if tiles is None:
            return
        if proof is None:
            proof = getattr(tiles, "proof", None) or None
        n = len(tiles)
        positions = (PositionC * max(1, n))()
        groups = (ctypes.c_int32 * max(1, n))()
        for i, t in enumerate(tiles):
            if isinstance(t, (str, bytes)) or len(t) != 4:
                raise ValueError(f"tile {i + 1} must be four numbers (row, col, lev, group), not {t!r}")
            positions[i].row, positions[i].col, positions[i].lev = _cell(t, f"tile {i + 1}")
            groups[i] = _bound(t[3], f"tile {i + 1}'s group")
        order: List[int] = []
        for p in proof or []:
            order.extend([p] if isinstance(p, int) else p)
        flat = (ctypes.c_int32 * max(1, len(order)))(*(_bound(p, "proof") for p in order))
        self._call(lambda g: self._lib.tavrend_game_start(g, positions, groups, n, flat if order else None,
                                                          len(order), flags))

    def _call(self, call: Callable[[int], Any], flag: Optional[Cancel] = None) -> Any:
        """call(game) under the game's lock; a refusal raises GameRefused in
        the library's words.  A call that may search runs interruptibly."""
        with self._lock:
            if not self._handle:
                raise TavrendError("the game was closed")
            if flag is None:
                rc = call(self._handle)
            else:
                rc, _ = _interruptible(lambda g: (call(g), None), self._handle, flag)
            if rc == _REFUSED:
                raise GameRefused(self._lib.tavrend_game_refusal(self._handle),
                                  self._lib.tavrend_game_error(self._handle).decode())
            if rc < 0:
                raise TavrendError("the library refused the call: " + self._lib.tavrend_status_name(rc).decode())
            return rc

    def _count(self, name: str) -> int:
        return int(self._call(getattr(self._lib, name)))

    @property
    def tiles(self) -> int:
        """Tiles of the deal (0 without one)."""
        return self._count("tavrend_game_tiles")

    @property
    def left(self) -> int:
        """Tiles on the table."""
        return self._count("tavrend_game_left")

    @property
    def played(self) -> int:
        """Moves played, which undo takes back one by one."""
        return self._count("tavrend_game_played")

    @property
    def redoable(self) -> int:
        """Moves taken back that redo can play again."""
        return self._count("tavrend_game_redoable")

    def table(self) -> List[Tile]:
        """The tiles on the table, in deal order: what a restored game shows."""
        out: List[Tile] = []

        def call(g: int) -> int:
            t = TileC()
            for i in range(self._lib.tavrend_game_tiles(g)):
                if self._lib.tavrend_game_tile(g, i, ctypes.byref(t)) == 1:
                    out.append(_tile(t))
            return 0

        self._call(call)
        return out

    def free_tiles(self) -> List[Tile]:
        """The free tiles on the table, in deal order."""
        return self._listed(self._lib.tavrend_game_free_tiles, TileC, _tile)

    def moves(self) -> List[Move]:
        """The legal moves, in order of group then of deal position; verdict
        "safe" when the plan or a safe-move rule proves it, else "unknown"."""
        return self._listed(self._lib.tavrend_game_moves, _lib.Move, _move)

    def _listed(self, function: Any, ctype: Any, convert: Callable[[Any], _T]) -> List[_T]:
        """A list the library writes into the caller's room, its length asked first."""
        out: List[_T] = []

        def call(g: int) -> int:
            n = function(g, None, 0)
            array = (ctype * max(1, n))()
            n = function(g, array, n)
            out.extend(convert(item) for item in array[:n])
            return 0

        self._call(call)
        return out

    def play(self, a: Sequence[int], b: Sequence[int]) -> None:
        """Plays the tiles at two cells (tiles or (row, col, lev)).  Raises
        GameRefused in the library's words when the move is not legal; the
        game is then unchanged."""
        cells = (PositionC * 2)(PositionC(*_cell(a, "a")), PositionC(*_cell(b, "b")))
        self._call(lambda g: self._lib.tavrend_game_play(g, cells))

    def undo(self) -> None:
        """Takes back the last move; GameRefused when there is none."""
        self._call(self._lib.tavrend_game_undo)

    def redo(self) -> None:
        """Plays again the last move taken back; GameRefused when there is none."""
        self._call(self._lib.tavrend_game_redo)

    def status(self, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
               work_limit: Optional[int] = None, search: str = "auto", cancel: Optional[Cancel] = None) -> str:
        """The position's status, "won", "winnable", "lost" or "unknown" (not
        decided within the limits): what the plan proves, else a solve."""
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        code = self._call(lambda g: self._lib.tavrend_game_status(g, ctypes.byref(options)), flag)
        return _name("tavrend_game_status_name", code)

    def hint(self, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
             work_limit: Optional[int] = None, search: str = "auto", cancel: Optional[Cancel] = None) -> Hint:
        """A hint (see Hint), searching only when the plan cannot be kept,
        within the limits."""
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        h = _lib.Hint()
        h.size = ctypes.sizeof(h)
        self._call(lambda g: self._lib.tavrend_game_hint(g, ctypes.byref(options), ctypes.byref(h)), flag)
        return Hint(move=(_tile(h.move[0]), _tile(h.move[1])) if h.proven else None, proven=bool(h.proven),
                    status=_name("tavrend_game_status_name", h.status),
                    source=_name("tavrend_hint_source_name", h.source),
                    stop=_stop(h.stop),
                    unproven=(_tile(h.playout[0]), _tile(h.playout[1])) if h.unproven else None,
                    evaluations=h.evaluations, playouts=h.playouts, seconds=h.seconds)

    def analyze(self, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
                work_limit: Optional[int] = None, search: str = "auto", cancel: Optional[Cancel] = None) -> Analysis:
        """The verdict of the position and of each legal move, as
        tavrend.analyze gives them, the plan proving its moves safe before
        any solve; the limits hold for the whole call.  The game is not
        changed."""
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        a = _lib.Analysis()
        a.size = ctypes.sizeof(a)
        moves: List[Move] = []

        def call(g: int) -> int:
            rc = int(self._lib.tavrend_game_analyze(g, ctypes.byref(options), ctypes.byref(a)))
            if rc == 0:
                moves.extend(_analysis_moves(self._lib.tavrend_game_solver(g), a.nmoves))
            return rc

        self._call(call, flag)
        return _analysis(a, moves)

    def rescue(self, *, seed: Optional[int] = None, time_limit: Optional[float] = None,
               work_limit: Optional[int] = None, search: str = "auto", cancel: Optional[Cancel] = None) -> Rescue:
        """tavrend.rescue of the game's deal and the moves played: the last
        position still winnable (undo that many moves to get back to it) and
        a winnable reshuffle of the tiles on the table, which a new Game can
        play.  The game is not changed."""
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        r = _lib.Rescue()
        r.size = ctypes.sizeof(r)
        reshuffle: List[Optional[List[Tile]]] = [None]

        def call(g: int) -> int:
            rc = int(self._lib.tavrend_game_rescue(g, ctypes.byref(options), ctypes.byref(r)))
            if rc == 0:
                reshuffle[0] = _reshuffle(self._lib.tavrend_game_solver(g), r)
            return rc

        self._call(call, flag)
        return _rescue(r, reshuffle[0])

    def save(self) -> str:
        """The game as the library's text: its rules, the deal, the plan,
        the moves played and those redo holds."""
        text: List[str] = []

        def call(g: int) -> int:
            n = self._lib.tavrend_game_save(g, None, 0)
            if n < 0:
                return int(n)
            out = ctypes.create_string_buffer(n + 1)
            self._lib.tavrend_game_save(g, out, n + 1)
            text.append(out.value.decode())
            return 0

        self._call(call)
        return text[0]

    def restore(self, text: str) -> None:
        """Restores a game from the text of save(), deal, moves and plan
        checked by the library.  Raises GameRefused in its words when the
        text cannot be read back; the game is then unchanged."""
        if "\0" in text:
            raise ValueError("the saved game holds a NUL character")
        data = text.encode()
        self._call(lambda g: self._lib.tavrend_game_restore(g, data))
