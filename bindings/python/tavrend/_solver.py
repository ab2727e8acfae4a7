"""The solver handle, and the module's solve, analyze, grade and rescue on
one handle per thread."""

from __future__ import annotations

import ctypes
import threading
from typing import Any, Callable, List, Optional, Sequence, Tuple

from . import _library as _lib
from ._args import (_bound, _cancel, _limits, _options, _positions_c, _Progress, _rule_flag, _search_flag, _tilelist,
                    _uint, _walks)
from ._handle import _interruptible, _Owned
from ._library import Result as _ResultC, TavrendError, TileC, library, require, sized
from ._read import (_UNDEALABLE, _analysis, _analysis_moves, _checked, _diagnostic, _grade, _name, _refused, _rescue,
                    _reshuffle, _status, _stop, _tile)
from ._types import Analysis, Cancel, Deal, Grade, Move, Position, Rescue, Result, Tile, Tiles


class Solver(_Owned):
    """A solver handle with its own tables.  One thread at a time solves on
    a handle (others wait for it); different handles solve in parallel.
    The module's solve() keeps one handle per thread.

    race=True makes a racing handle, for a program with a spare core: its
    solves with search "auto" run the classic search on the calling thread
    and the stronger one on a thread of the handle's, and the first to
    decide answers (the status and tiles left are auto's; the pairs may
    differ from run to run).  Every other call runs as on any handle.
    TavrendError when the library cannot have a thread (a build without
    threads) or the memory."""

    def __init__(self, race: bool = False) -> None:
        self._lib = library()
        self._free = self._lib.tavrend_solver_free
        self._handle = (self._lib.tavrend_solver_create_race if race else self._lib.tavrend_solver_create)()
        if not self._handle:
            if race:
                raise TavrendError("no racing tavrend solver handle: its thread or its memory could not be had")
            raise MemoryError("no memory for a tavrend solver handle")
        self.race = bool(race)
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
                raise _refused(rc)
            return out

    def solve(self, tiles: Tiles, first: int = 0, second: int = 0, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None,
              search: str = "auto", cancel: Optional[Cancel] = None, rule: str = "standard") -> Result:
        """See tavrend.solve."""
        text = _tilelist(tiles)
        bounds = _bound(first, "first"), _bound(second, "second")
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        r = sized(_ResultC)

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
        a = sized(_lib.Analysis)

        def call(handle: int) -> Tuple[int, List[Move]]:
            rc = analyze(handle, text, ctypes.byref(options), ctypes.byref(a))
            return rc, _analysis_moves(handle, a.nmoves if rc == 0 else 0)

        return _analysis(a, self._run(call, flag))

    def grade(self, tiles: Tiles, games: int = 1000, walks: int = 1, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
              cancel: Optional[Cancel] = None, rule: str = "standard",
              progress: Optional[Callable[[int, int], Any]] = None) -> "Grade":
        """See tavrend.grade."""
        grade = require("tavrend_grade")
        text = _tilelist(tiles)
        ngames, nwalks = _bound(_uint(games, "games"), "games"), _walks(walks)
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag, rule)
        report = None if progress is None else _Progress(progress)
        if report is not None:
            report.set(options)
        g = sized(_lib.Grade)
        self._run(lambda handle: (grade(handle, text, ngames, nwalks, ctypes.byref(options), ctypes.byref(g)), None),
                  flag)
        if report is not None:
            report.raise_caught()
        return _grade(g)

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
        r = sized(_lib.Rescue)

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
        require("tavrend_deal_options_init_sized")(ctypes.byref(o), ctypes.sizeof(o))
        o.flags = _search_flag(search) | _rule_flag(rule)
        if max_draws is not None:
            o.max_draws = _bound(_uint(max_draws, "max_draws"), "max_draws")
        flag = _limits(o, work_limit, time_limit, cancel)
        array, n = _positions_c(positions), len(positions)
        groups = (ctypes.c_int32 * max(1, n))()
        r = sized(_lib.DealResult)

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
          cancel: Optional[Cancel] = None, rule: str = "standard",
          progress: Optional[Callable[[int, int], Any]] = None) -> Grade:
    """Grades a deal: the random player's win rate over games games, the
    crossroads along walks games of a random safe player (walks=-1: none,
    for the class alone), the difficulty.

    progress: a callable progress(done, total), told of the steps (the
    random games, then each position of the walks) on the thread that runs
    the grade; done never goes down and ends at total.  A true value back
    stops the grade as cancel does (status "stopped", stop "cancel"); an
    exception it raises stops it too and is raised here."""
    return _solver().grade(tiles, games, walks, seed=seed, time_limit=time_limit, work_limit=work_limit,
                           search=search, cancel=cancel, rule=rule, progress=progress)


def rescue(tiles: Tiles, moves: Sequence[Tuple[Sequence[int], Sequence[int]]], *, seed: Optional[int] = None,
           time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
           cancel: Optional[Cancel] = None, rule: str = "standard") -> Rescue:
    """Rescues a game: tiles is the start deal, moves the pairs played so
    far, each two tiles or cells ((row, col, lev), (row, col, lev)).  Finds
    the last winnable position of the game and a winnable reshuffle of the
    tiles on the table.  Raises IllegalMove for a move not legal at its turn."""
    return _solver().rescue(tiles, moves, seed=seed, time_limit=time_limit, work_limit=work_limit, search=search,
                            cancel=cancel, rule=rule)
