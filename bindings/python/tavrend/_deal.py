"""Layouts read, and deals dealt onto them by the library's dealing rule."""

from __future__ import annotations

import ctypes
import operator
import os
import secrets
from typing import List, Optional, Union

from . import _tool
from ._args import _positions_c, _rule_flag, _uint
from ._library import PositionC, TavrendError, library, require
from ._read import _UNDEALABLE, _refused
from ._solver import _solver
from ._types import Cancel, Deal, LayoutLike, Position, Tile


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


def _deal_groups(array: "ctypes.Array[PositionC]", n: int, seed: int) -> List[int]:
    groups = (ctypes.c_int32 * max(1, n))()
    rc = library().tavrend_deal(array, n, seed, groups)
    if rc != 0:
        raise TavrendError(_UNDEALABLE) if rc == -6 else _refused(rc, "deal")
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
