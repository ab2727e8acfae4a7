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
import operator
import os
import secrets
import threading
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _tool
from ._library import (SEARCH_STRONG, SEED_CLOCK, STATUS_NAMES, STOP_NAMES, VERSION, Diagnostic,
                       Options, PositionC, Result as _ResultC, TavrendError, TileC, library,
                       library_path, require)

__version__ = VERSION
__all__ = [
    "Cancel", "Deal", "Position", "Rejected", "Result", "Solver", "StudyRecords", "TavrendError",
    "Tile", "deal", "library_path", "library_version", "read_layout", "solve", "study",
]

MAX_TILES = 400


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
    check as the library states it ("" unless rejected)."""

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


class Rejected(TavrendError, ValueError):
    """The tile list failed one of the library's checks.  str() gives the
    check in words; .result is the solve's Result (status "rejected")."""

    def __init__(self, result: Result):
        super().__init__(result.diagnostic)
        self.result = result


class Cancel:
    """A cancel flag: set() from any thread stops the solves that were given it."""

    def __init__(self) -> None:
        self._flag = ctypes.c_int32(0)

    def set(self) -> None:
        self._flag.value = 1

    def is_set(self) -> bool:
        return self._flag.value != 0


def library_version() -> str:
    """The loaded library's version, "1.0.0"."""
    return library().tavrend_version_string().decode()


def _words(d: Diagnostic) -> str:
    """A rejection in words from the diagnostic's fields."""
    if not d.condition:
        return ""
    tile = f"tile {d.tile + 1}"
    cell = f" (row {d.row}, column {d.col}, level {d.lev})" if d.row >= 0 else ""
    line = d.line
    if line in (1037, 1039, 1041):
        missing = {1037: "column, level and group are", 1039: "level and group are", 1041: "group is"}[line]
        text = f"the list ends in the middle of {tile}: its {missing} missing"
    elif line == 1048 and d.tile >= MAX_TILES:
        text = f"the list has more than {MAX_TILES} tiles"
    elif line == 1048 and d.other >= 0:
        text = f"{tile}{cell} stands on the same cell as tile {d.other + 1}"
    elif line == 1048:
        text = f"{tile}{cell}, group {d.group}, is outside the grid or its group is not in 0..99"
    elif line == 1065:
        text = f"{tile} and tile {d.other + 1} overlap on level {d.lev}"
    elif line == 233:
        text = f"group {d.group} has more than four tiles; {tile} is its fifth"
    elif line == 242:
        text = f"group {d.group} has an odd number of tiles; a group needs 2 or 4"
    else:
        text = "the list failed a check"
    return text


def _check(d: Diagnostic) -> str:
    """The failed check as the library names it: "condition (source, line N)"."""
    if not d.condition:
        return ""
    return f"{d.condition.decode()} ({d.source.decode() if d.source else ''}, line {d.line})"


def _uint(value: Any, what: str) -> int:
    try:
        v = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None
    if v < 0:
        raise ValueError(f"{what} must be 0 or more, not {v}")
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
    if search == "strong":
        return SEARCH_STRONG
    if search == "classic":
        return 0
    raise ValueError(f'search must be "strong" or "classic", not {search!r}')


def _options(seed: Optional[int], time_limit: Optional[float], work_limit: Optional[int], search: str,
             cancel: Optional[Cancel]) -> Options:
    o = Options()
    library().tavrend_options_init(ctypes.byref(o))
    o.flags = _search_flag(search)
    if seed is None:
        o.flags |= SEED_CLOCK
    else:
        o.seed = _uint(seed, "seed")
    if work_limit is not None:
        o.work_limit = _uint(work_limit, "work_limit")
    if time_limit is not None:
        if not time_limit > 0:
            raise ValueError(f"time_limit must be a number of seconds above 0, not {time_limit!r}")
        o.time_limit_ms = float(time_limit) * 1000.0
    if cancel is not None:
        o.cancel = ctypes.pointer(cancel._flag)
    return o


class Solver:
    """A solver handle with its own tables.  One thread at a time solves on
    a handle (others wait for it); different handles solve in parallel.
    The module's solve() keeps one handle per thread."""

    def __init__(self) -> None:
        self._lib = library()
        self._handle: Optional[int] = self._lib.tavrend_solver_create()
        if not self._handle:
            raise MemoryError("no memory for a tavrend solver handle")
        self._lock = threading.Lock()

    def close(self) -> None:
        """Frees the handle; later solves raise TavrendError.  Twice is harmless."""
        with self._lock:
            if self._handle:
                self._lib.tavrend_solver_free(self._handle)
                self._handle = None

    def __enter__(self) -> "Solver":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __del__(self) -> None:
        handle = getattr(self, "_handle", None)
        if handle:
            self._lib.tavrend_solver_free(handle)
            self._handle = None

    def solve(self, tiles: Tiles, first: int = 0, second: int = 0, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None,
              search: str = "strong", cancel: Optional[Cancel] = None) -> Result:
        """See tavrend.solve."""
        text = _tilelist(tiles)
        bounds = _bound(first, "first"), _bound(second, "second")
        options = _options(seed, time_limit, work_limit, search, cancel)
        r = _ResultC()
        r.size = ctypes.sizeof(r)
        with self._lock:
            if not self._handle:
                raise TavrendError("the solver was closed")
            rc = self._lib.tavrend_solve(self._handle, text, bounds[0], bounds[1], ctypes.byref(options),
                                         ctypes.byref(r))
            if rc != 0:
                raise TavrendError("the library refused the call: " + self._lib.tavrend_status_name(rc).decode())
            pairs = []
            pair = (TileC * 2)()
            for i in range(r.npairs):
                self._lib.tavrend_solution_pair(self._handle, i, pair)
                pairs.append((Tile(pair[0].row, pair[0].col, pair[0].lev, pair[0].group),
                              Tile(pair[1].row, pair[1].col, pair[1].lev, pair[1].group)))
        result = Result(status=STATUS_NAMES[r.status], left=r.left, pairs=pairs,
                        diagnostic=_words(r.diagnostic) if r.status == 3 else "",
                        stop=STOP_NAMES[r.stop] if 0 <= r.stop < len(STOP_NAMES) else "none",
                        seed=r.seed, tiles=r.ntiles, evaluations=r.evaluations, playouts=r.playouts,
                        nodes=r.nodes, seconds=r.seconds, check=_check(r.diagnostic))
        if result.status == "rejected":
            raise Rejected(result)
        return result


_local = threading.local()


def _solver() -> Solver:
    s = getattr(_local, "solver", None)
    if s is None:
        s = _local.solver = Solver()
    return s


def solve(tiles: Tiles, first: int = 0, second: int = 0, *, seed: Optional[int] = None,
          time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "strong",
          cancel: Optional[Cancel] = None) -> Result:
    """Solves a tile list: a string as the library reads it (four numbers a
    tile: row, col, lev, group) or a sequence of (row, col, lev, group).

    first, second: bounds on the tiles left, in either order (0, 0: clear).
    seed: of the random source (None: from the clock; Result.seed tells it).
    time_limit in seconds and work_limit in evaluations + playouts stop the
    solve with status "stopped"; so does cancel.set() from another thread.
    search: "strong" (the default) or "classic".

    Raises Rejected, with the failed check in words, when the list fails a
    check; ValueError or TypeError for arguments no list can hold."""
    return _solver().solve(tiles, first, second, seed=seed, time_limit=time_limit, work_limit=work_limit,
                           search=search, cancel=cancel)


class Deal(List[Tile]):
    """The tiles of a deal, tile i on position i of the layout; .seed is the
    seed that dealt them."""

    def __init__(self, tiles: Iterable[Tile], seed: int):
        super().__init__(tiles)
        self.seed = seed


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
    """The positions of a layout, in file order.  A path object is always a
    file; a string is what the tavrend tool takes as LAYOUT: a bundled name
    ("turtle") or a file in the plain "row col lev" format, KMahjongg's
    .layout or GNOME's .map (map: which of its maps, default the first).
    Reading goes through the tool (see README): raises TavrendError with
    the reader's message."""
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
        raise TavrendError("the layout cannot be dealt: an odd count, more than 400 positions, a cell "
                           "outside the grid or two positions on one level sharing a 2 x 2 block"
                           if rc == -6 else "the library refused the deal: " +
                           library().tavrend_status_name(rc).decode())
    return list(groups[:n])


def deal(layout: LayoutLike, seed: Optional[int] = None, solvable: bool = False, *,
         map: Optional[str] = None) -> Deal:
    """Deals groups onto a layout (a bundled name, a layout file, or a
    sequence of (row, col, lev)) by the library's dealing rule: the same
    seed gives the same deal as `tavrend deal --seed`.  seed None draws one
    (Deal.seed tells it)."""
    if solvable:
        raise TavrendError("solvable deals need tavrend_deal_winnable, which this library lacks")
    positions = _layout(layout, map)
    seed = secrets.randbits(64) if seed is None else _uint(seed, "seed")
    groups = _deal_groups(_positions_c(positions), len(positions), seed)
    return Deal((Tile(p.row, p.col, p.lev, g) for p, g in zip(positions, groups)), seed)


class StudyRecords(List[Dict[str, Any]]):
    """The records of a study, one dict a deal in deal order, with the keys
    and values of `tavrend stats --json`'s deal lines (less "type")."""

    def dataframe(self) -> Any:
        """The records as a pandas DataFrame (needs pandas)."""
        import pandas  # type: ignore[import]
        return pandas.DataFrame(list(self))


_RESULT_NAMES = {"solved": "cleared", "impossible": "not clearable", "stopped": "stopped"}


def study(layout: LayoutLike, deals: int, seed: int = 0, jobs: Optional[int] = None, *,
          map: Optional[str] = None, work_limit: Optional[int] = None, time_limit: Optional[float] = None,
          search: str = "strong") -> StudyRecords:
    """Deals and solves deals 0 .. deals-1 of a layout as `tavrend stats`
    does: deal d is dealt and solved with the library's seed for deal d of
    a study with this seed.  jobs threads (default: one a core) solve at
    once; the records come in deal order and do not depend on jobs.

    Each record: deal, seed, result ("cleared", "not clearable" or
    "stopped"), status, stop, left, evaluations, playouts, nodes, seconds."""
    deals = _uint(deals, "deals")
    seed = _uint(seed, "seed")
    dealseed = require("tavrend_deal_seed")
    positions = _layout(layout, map)
    array, n = _positions_c(positions), len(positions)
    _search_flag(search)
    if jobs is None:
        jobs = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    if jobs < 1:
        raise ValueError(f"jobs must be 1 or more, not {jobs}")

    def one(d: int) -> Dict[str, Any]:
        s = dealseed(seed, d)
        groups = _deal_groups(array, n, s)
        tiles = [(p.row, p.col, p.lev, g) for p, g in zip(positions, groups)]
        r = solve(tiles, seed=s, work_limit=work_limit or None, time_limit=time_limit or None, search=search)
        return {"deal": d, "seed": s, "result": _RESULT_NAMES[r.status], "status": r.status, "stop": r.stop,
                "left": r.left, "evaluations": r.evaluations, "playouts": r.playouts, "nodes": r.nodes,
                "seconds": r.seconds}

    if jobs == 1 or deals <= 1:
        return StudyRecords(one(d) for d in range(deals))
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(jobs, deals)) as pool:
        return StudyRecords(pool.map(one, range(deals)))
