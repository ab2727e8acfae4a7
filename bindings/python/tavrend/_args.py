"""The caller's arguments checked and put in the library's terms: integers
in range, the tile list as text, the flags and the options of a call."""

from __future__ import annotations

import ctypes
import operator
import secrets
from typing import Any, Callable, Optional, Sequence, Tuple, Union

from ._library import PROGRESS, RULE_OVERLAP, SEARCH_AUTO, SEARCH_STRONG, DealOptions, Options, PositionC, library
from ._types import Cancel, Position, Tiles


def _seconds(value: Any) -> float:
    if not value > 0:
        raise ValueError(f"time_limit must be a number of seconds above 0, not {value!r}")
    return float(value)


def _integer(value: Any, what: str) -> int:
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None


def _uint(value: Any, what: str, bits: int = 64) -> int:
    """value as an unsigned integer of the library's: a larger one would wrap."""
    v = _integer(value, what)
    if v < 0:
        raise ValueError(f"{what} must be 0 or more, not {v}")
    if v >= 2**bits:
        raise ValueError(f"{what} must be below 2**{bits}, not {v}")
    return v


def _bound(value: Any, what: str) -> int:
    # As the classic entry does with its doubles: beyond 32 bits saturates.
    return max(-2**31, min(2**31 - 1, _integer(value, what)))


def _four(t: Sequence[int], i: int) -> Sequence[int]:
    """Tile i (from 0) of a caller's list, checked to be four numbers."""
    if isinstance(t, (str, bytes)) or len(t) != 4:
        raise ValueError(f"tile {i + 1} must be four numbers (row, col, lev, group), not {t!r}")
    return t


def _tilelist(tiles: Tiles) -> bytes:
    if isinstance(tiles, (bytes, bytearray)):
        text = bytes(tiles)
    elif isinstance(tiles, str):
        text = tiles.encode()
    else:
        lines = []
        for i, t in enumerate(tiles):
            # The library reads digits only: a sign would be a separator, and
            # -1 would come through as 1.
            lines.append("%d %d %d %d\n" % tuple(_uint(v, f"tile {i + 1}'s {n}")
                                                  for v, n in zip(_four(t, i), ("row", "col", "lev", "group"))))
        text = "".join(lines).encode()
    if b"\0" in text:
        raise ValueError("the tile list holds a NUL byte")
    return text


def _walks(value: Any) -> int:
    """A grade's walks: 0 or more, or -1 for none (the class alone)."""
    v = _integer(value, "walks")
    if v < -1:
        raise ValueError(f"walks must be 0 or more, or -1 for none, not {v}")
    return _bound(v, "walks")


class _Progress:
    """A caller's progress callable, progress(done, total), as the library's
    callback: a true value back stops the call as a cancel does.  An
    exception it raises stops the call too, and raise_caught() raises it
    again once the call is over (it cannot cross the library)."""

    def __init__(self, progress: Callable[[int, int], Any]):
        if not callable(progress):
            raise TypeError(f"progress must be a callable progress(done, total), not {type(progress).__name__}")
        self.caught: Optional[BaseException] = None

        def report(user: Any, done: int, total: int) -> int:
            try:
                return 1 if progress(done, total) else 0
            except BaseException as e:  # noqa: B902 - raised again after the call
                self.caught = e
                return 1

        self.callback = PROGRESS(report)  # kept alive for as long as the call runs

    def set(self, o: Options) -> None:
        o.progress = ctypes.cast(self.callback, ctypes.c_void_p).value

    def raise_caught(self) -> None:
        if self.caught is not None:
            raise self.caught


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
    library().tavrend_options_init_sized(ctypes.byref(o), ctypes.sizeof(o))
    o.flags = _search_flag(search) | _rule_flag(rule)
    # A seed of None is drawn here, 64 random bits: the library's clock seed
    # counts whole seconds, so calls within one second would repeat it.
    o.seed = secrets.randbits(64) if seed is None else _uint(seed, "seed")
    _limits(o, work_limit, time_limit, cancel)
    return o


def _limits(o: Union[Options, DealOptions], work_limit: Optional[int], time_limit: Optional[float],
            cancel: Optional[Cancel]) -> Cancel:
    """Sets the limits of a solve's or a deal's options (None keeps the
    library's default) and the flag it stops at, which it returns."""
    if work_limit is not None:
        o.work_limit = _uint(work_limit, "work_limit")
    if time_limit is not None:
        o.time_limit_ms = _seconds(time_limit) * 1000.0
    flag = _cancel(cancel)
    o.cancel = ctypes.pointer(flag._flag)
    return flag


def _cell(cell: Sequence[int], what: str) -> Tuple[int, int, int]:
    if isinstance(cell, (str, bytes)) or len(cell) not in (3, 4):
        raise ValueError(f"{what} must be a tile or a cell (row, col, lev), not {cell!r}")
    row, col, lev = (_bound(v, f"{what}'s {n}") for v, n in zip(cell, ("row", "col", "lev")))
    return row, col, lev


def _positions_c(positions: Sequence[Position]) -> "ctypes.Array[PositionC]":
    array = (PositionC * max(1, len(positions)))()
    for i, p in enumerate(positions):
        array[i].row, array[i].col, array[i].lev = p
    return array
