"""Studies: the deals of a series dealt and solved on threads, as the
tool's stats does, and the records they give."""

from __future__ import annotations

import ctypes
import functools
import itertools
import os
from typing import Any, Dict, List, Optional, Tuple, cast

from ._args import _options, _positions_c, _search_flag, _uint
from ._deal import _layout
from ._handle import _Task
from ._library import Options, Result as _ResultC, TavrendError, library, library_path, require, sized
from ._read import _UNDEALABLE, Rejected, _status, _stop, _words, library_version
from ._solver import _solver, solve
from ._types import Cancel, LayoutLike


class _StudyWork:
    """What one thread of a study reuses from deal to deal."""

    def __init__(self, n: int, options: Options, cancel: Cancel):
        self.groups = (ctypes.c_int32 * max(1, n))()
        self.options = options
        self.cancel = cancel
        self.options.cancel = ctypes.pointer(self.cancel._flag)
        self.result = sized(_ResultC)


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

    def one(d: int, w: _StudyWork) -> Dict[str, Any]:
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
                          search=search, cancel=w.cancel)
            record.update(min_left=least.left, min_left_proven=least.status == "solved")
        record.update(evaluations=r.evaluations, playouts=r.playouts, nodes=r.nodes, seconds=r.seconds)
        return record

    # One cancel flag for the whole study: set, it stops the running deals
    # and every thread from taking another.
    halt = Cancel()

    def work() -> _StudyWork:
        return _StudyWork(n, _options(0, time_limit or None, work_limit or None, search, halt), halt)

    if jobs == 1 or deals <= 1:
        w = work()
        records = StudyRecords(one(d, w) for d in range(deals))
    else:
        # Plain threads on a shared deal counter (next() on it is atomic
        # under the GIL), each record written in its own slot, and on the
        # main thread nothing but C-level waits: see _Task.
        slots: List[Optional[Dict[str, Any]]] = [None] * deals
        counter = itertools.count()

        def take(w: _StudyWork) -> None:
            try:
                while not halt.is_set():
                    d = next(counter)
                    if d >= deals:
                        return
                    slots[d] = one(d, w)
            except BaseException:
                halt.set()
                raise

        tasks = [_Task(functools.partial(take, work())) for _ in range(min(jobs, deals))]
        try:
            for t in tasks:
                t.start()
            for t in tasks:
                t.join()
        except KeyboardInterrupt:
            # Ctrl-C: the deals not started are dropped, the running ones stopped.
            halt.set()
            for t in tasks:
                t.stop()
            raise
        for t in tasks:
            t.result()
        records = StudyRecords(cast(List[Dict[str, Any]], slots))  # every slot is filled once no thread raised
    given = layout if isinstance(layout, (str, os.PathLike)) else None
    records.header = {
        "version": library_version(), "search": search,
        "layout": os.fspath(given) if given is not None else "",
        "map": map or "", "tiles": n, "seed": seed, "deals": deals, "shard": 0, "shards": 1,
        "work_limit": work_limit or 0, "time_limit_seconds": float(time_limit or 0), "min_left": min_left,
        "jobs": jobs,
    }
    return records
