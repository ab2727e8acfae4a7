"""The shared library: finding it, loading it once, and its C types.

Every call goes through ctypes.CDLL, which releases the GIL for the length of
the call, so solves on different threads run at the same time.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
from typing import Any, Dict, List, Optional, Tuple, Type, TypeVar

# The library version these bindings were written against; the library
# loaded must have the same major version and be at least this new.
VERSION = "1.2.0"
_MAJOR, _MINOR, _PATCH = (int(p) for p in VERSION.split("."))
VERSION_NUMBER = _MAJOR * 10000 + _MINOR * 100 + _PATCH

SEED_CLOCK = 1
SEARCH_STRONG = 2
SEARCH_AUTO = 4
RULE_OVERLAP = 8


def _rebuilt(cls: "Type[TavrendError]", args: Tuple[Any, ...], state: Dict[str, Any]) -> "TavrendError":
    """An error as it was pickled: its words and its fields, set again
    without its __init__, which takes what the raising call had (a result,
    a refusal's code) and may ask the library."""
    error = cls.__new__(cls, *args)
    error.args = args
    error.__dict__.update(state)
    return error


class TavrendError(Exception):
    """The library could not be loaded or refused a call."""

    def __reduce__(self) -> Tuple[Any, ...]:
        return (_rebuilt, (type(self), self.args, self.__dict__))


class Diagnostic(ctypes.Structure):
    _fields_ = [
        ("condition", ctypes.c_char_p),
        ("source", ctypes.c_char_p),
        ("line", ctypes.c_int32),
        ("tile", ctypes.c_int32),
        ("other", ctypes.c_int32),
        ("row", ctypes.c_int32),
        ("col", ctypes.c_int32),
        ("lev", ctypes.c_int32),
        ("group", ctypes.c_int32),
        ("check", ctypes.c_int32),
    ]


class Options(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("flags", ctypes.c_uint32),
        ("seed", ctypes.c_uint64),
        ("work_limit", ctypes.c_uint64),
        ("time_limit_ms", ctypes.c_double),
        ("cancel", ctypes.POINTER(ctypes.c_int32)),
        ("progress", ctypes.c_void_p),
        ("progress_user", ctypes.c_void_p),
    ]


class Result(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_size_t),
        ("status", ctypes.c_int32),
        ("stop", ctypes.c_int32),
        ("left", ctypes.c_int32),
        ("ntiles", ctypes.c_int32),
        ("npairs", ctypes.c_int32),
        ("value", ctypes.c_double),
        ("seed", ctypes.c_uint64),
        ("evaluations", ctypes.c_uint64),
        ("playouts", ctypes.c_uint64),
        ("nodes", ctypes.c_uint64),
        ("seconds", ctypes.c_double),
        ("seconds_playouts", ctypes.c_double),
        ("seconds_search", ctypes.c_double),
        ("diagnostic", Diagnostic),
        ("unproven_left", ctypes.c_int32),
        ("unproven_npairs", ctypes.c_int32),
    ]


class TileC(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int32) for name in ("row", "col", "lev", "group", "index")]


class PositionC(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int32) for name in ("row", "col", "lev")]


class Analysis(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t)] + [(n, ctypes.c_int32) for n in (
        "status", "stop", "verdict", "ntiles", "nmoves", "nsafe", "nlosing", "nunknown", "solves")] + [
        ("seed", ctypes.c_uint64), ("evaluations", ctypes.c_uint64), ("playouts", ctypes.c_uint64),
        ("seconds", ctypes.c_double), ("diagnostic", Diagnostic)]


class Move(ctypes.Structure):
    _fields_ = [("tiles", TileC * 2), ("group", ctypes.c_int32), ("verdict", ctypes.c_int32)]


class Grade(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t)] + [(n, ctypes.c_int32) for n in (
        "status", "stop", "verdict", "difficulty", "ntiles", "games", "wins")] + [
        (n, ctypes.c_double) for n in ("random_win_rate", "random_win_rate_low", "random_win_rate_high")] + [
        (n, ctypes.c_int32) for n in ("walks", "positions", "crossroads", "moves", "losing")] + [
        ("crossroads_per_walk", ctypes.c_double), ("losing_share", ctypes.c_double),
        ("seed", ctypes.c_uint64), ("evaluations", ctypes.c_uint64), ("playouts", ctypes.c_uint64),
        ("seconds", ctypes.c_double), ("diagnostic", Diagnostic),
        ("random_mean_left", ctypes.c_double), ("layout_hash", ctypes.c_uint64), ("cuts", ctypes.c_char_p),
        ("own_cuts", ctypes.c_int32)]


# tavrend_progress_t: (user, done, total); non-zero stops the call.
PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_int64, ctypes.c_int64)


class Rescue(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t)] + [(n, ctypes.c_int32) for n in (
        "status", "stop", "illegal", "verdict", "winnable", "undo", "nleft", "shuffled", "uniform", "draws")] + [
        ("seed", ctypes.c_uint64), ("evaluations", ctypes.c_uint64), ("playouts", ctypes.c_uint64),
        ("seconds", ctypes.c_double), ("diagnostic", Diagnostic), ("npairs", ctypes.c_int32),
        ("proof", ctypes.c_int32 * 400)]


class DealOptions(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("flags", ctypes.c_uint32), ("max_draws", ctypes.c_int32),
                ("swaps", ctypes.c_int32), ("work_limit", ctypes.c_uint64), ("time_limit_ms", ctypes.c_double),
                ("cancel", ctypes.POINTER(ctypes.c_int32)), ("swap_work_limit", ctypes.c_uint64),
                ("decide_work_limit", ctypes.c_uint64)]


class DealResult(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t)] + [(n, ctypes.c_int32) for n in (
        "status", "stop", "method", "npositions")] + [("seed", ctypes.c_uint64)] + [
        (n, ctypes.c_int32) for n in ("draws", "draws_impossible", "draws_stopped", "orders", "swaps_tried",
                                      "swaps_kept", "swaps_solved", "swaps_stopped")] + [
        ("solves", ctypes.c_uint64), ("evaluations", ctypes.c_uint64), ("playouts", ctypes.c_uint64),
        ("seconds", ctypes.c_double), ("npairs", ctypes.c_int32), ("proof", ctypes.c_int32 * 400)]


class Hint(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t)] + [(n, ctypes.c_int32) for n in ("status", "proven", "source", "stop")] + [
        ("move", TileC * 2), ("unproven", ctypes.c_int32), ("playout", TileC * 2),
        ("evaluations", ctypes.c_uint64), ("playouts", ctypes.c_uint64), ("seconds", ctypes.c_double)]


_S = TypeVar("_S", bound=ctypes.Structure)


def sized(struct: Type[_S]) -> _S:
    """A struct for the library to fill, its size field set to this
    version's: the library refuses a size it does not know."""
    s = struct()
    s.size = ctypes.sizeof(s)
    return s


def _names() -> List[str]:
    if sys.platform == "win32":
        return ["tavrend.dll"]
    if sys.platform == "darwin":
        return ["libtavrend.dylib", "libtavrend.1.dylib"]
    return ["libtavrend.so", "libtavrend.so.1"]


def _candidates() -> List[str]:
    """Where to look, in order: TAVREND_LIBRARY (only there when set),
    beside the package, then the system's search path."""
    explicit = os.environ.get("TAVREND_LIBRARY")
    if explicit:
        return [explicit]
    here = os.path.dirname(os.path.abspath(__file__))
    found = [os.path.join(here, n) for n in _names() if os.path.exists(os.path.join(here, n))]
    system = ctypes.util.find_library("tavrend")
    return found + ([system] if system else []) + _names()


def _declare(lib: ctypes.CDLL) -> None:
    c = ctypes
    lib.tavrend_version_number.restype = c.c_uint
    lib.tavrend_version_number.argtypes = []
    lib.tavrend_version_string.restype = c.c_char_p
    lib.tavrend_version_string.argtypes = []
    # The sized inits write no more of a struct than its size (the library
    # may be newer than these structs).
    lib.tavrend_options_init_sized.restype = None
    lib.tavrend_options_init_sized.argtypes = [c.POINTER(Options), c.c_size_t]
    lib.tavrend_solver_create.restype = c.c_void_p
    lib.tavrend_solver_create.argtypes = []
    lib.tavrend_solver_create_race.restype = c.c_void_p
    lib.tavrend_solver_create_race.argtypes = []
    lib.tavrend_solver_free.restype = None
    lib.tavrend_solver_free.argtypes = [c.c_void_p]
    lib.tavrend_solve.restype = c.c_int
    lib.tavrend_solve.argtypes = [c.c_void_p, c.c_char_p, c.c_int32, c.c_int32,
                                  c.POINTER(Options), c.POINTER(Result)]
    lib.tavrend_solution_pair.restype = c.c_int
    lib.tavrend_solution_pair.argtypes = [c.c_void_p, c.c_int32, c.POINTER(TileC)]
    lib.tavrend_status_name.restype = c.c_char_p
    lib.tavrend_status_name.argtypes = [c.c_int]
    lib.tavrend_deal.restype = c.c_int
    lib.tavrend_deal.argtypes = [c.POINTER(PositionC), c.c_int32, c.c_uint64, c.POINTER(c.c_int32)]
    # Added during 1.0: declared when present, so that an older build still
    # solves and deals.
    optional = {
        "tavrend_deal_seed": (c.c_uint64, [c.c_uint64, c.c_uint64]),
        "tavrend_deal_options_init_sized": (None, [c.POINTER(DealOptions), c.c_size_t]),
        "tavrend_deal_winnable": (c.c_int, [c.c_void_p, c.POINTER(PositionC), c.c_int32, c.c_uint64,
                                            c.POINTER(DealOptions), c.POINTER(c.c_int32), c.POINTER(DealResult)]),
        "tavrend_analyze": (c.c_int, [c.c_void_p, c.c_char_p, c.POINTER(Options), c.POINTER(Analysis)]),
        "tavrend_analysis_move": (c.c_int, [c.c_void_p, c.c_int32, c.POINTER(Move)]),
        "tavrend_grade": (c.c_int, [c.c_void_p, c.c_char_p, c.c_int32, c.c_int32, c.POINTER(Options),
                                    c.POINTER(Grade)]),
        "tavrend_rescue": (c.c_int, [c.c_void_p, c.c_char_p, c.POINTER(PositionC), c.c_int32, c.POINTER(Options),
                                     c.POINTER(Rescue)]),
        "tavrend_rescue_tile": (c.c_int, [c.c_void_p, c.c_int32, c.POINTER(TileC)]),
        "tavrend_difficulty_name": (c.c_char_p, [c.c_int]),
        "tavrend_verdict_name": (c.c_char_p, [c.c_int]),
        "tavrend_stop_name": (c.c_char_p, [c.c_int]),
        "tavrend_deal_method_name": (c.c_char_p, [c.c_int]),
        "tavrend_diagnostic_text": (c.c_int, [c.POINTER(Diagnostic), c.c_char_p, c.c_size_t]),
        "tavrend_wilson": (c.c_int, [c.c_uint64, c.c_uint64, c.POINTER(c.c_double), c.POINTER(c.c_double)]),
        "tavrend_game_create": (c.c_void_p, []),
        "tavrend_game_free": (None, [c.c_void_p]),
        "tavrend_game_start": (c.c_int, [c.c_void_p, c.POINTER(PositionC), c.POINTER(c.c_int32), c.c_int32,
                                         c.POINTER(c.c_int32), c.c_int32, c.c_uint32]),
        "tavrend_game_tiles": (c.c_int32, [c.c_void_p]),
        "tavrend_game_left": (c.c_int32, [c.c_void_p]),
        "tavrend_game_played": (c.c_int32, [c.c_void_p]),
        "tavrend_game_redoable": (c.c_int32, [c.c_void_p]),
        "tavrend_game_tile": (c.c_int, [c.c_void_p, c.c_int32, c.POINTER(TileC)]),
        "tavrend_game_free_tiles": (c.c_int, [c.c_void_p, c.POINTER(TileC), c.c_int32]),
        "tavrend_game_moves": (c.c_int, [c.c_void_p, c.POINTER(Move), c.c_int32]),
        "tavrend_game_play": (c.c_int, [c.c_void_p, c.POINTER(PositionC)]),
        "tavrend_game_undo": (c.c_int, [c.c_void_p]),
        "tavrend_game_redo": (c.c_int, [c.c_void_p]),
        "tavrend_game_status": (c.c_int, [c.c_void_p, c.POINTER(Options)]),
        "tavrend_game_hint": (c.c_int, [c.c_void_p, c.POINTER(Options), c.POINTER(Hint)]),
        "tavrend_game_save": (c.c_int, [c.c_void_p, c.c_char_p, c.c_size_t]),
        "tavrend_game_restore": (c.c_int, [c.c_void_p, c.c_char_p]),
        "tavrend_game_refusal": (c.c_int, [c.c_void_p]),
        "tavrend_game_error": (c.c_char_p, [c.c_void_p]),
        "tavrend_game_status_name": (c.c_char_p, [c.c_int]),
        "tavrend_game_analyze": (c.c_int, [c.c_void_p, c.POINTER(Options), c.POINTER(Analysis)]),
        "tavrend_game_rescue": (c.c_int, [c.c_void_p, c.POINTER(Options), c.POINTER(Rescue)]),
        "tavrend_game_grade": (c.c_int, [c.c_void_p, c.c_int32, c.c_int32, c.POINTER(Options), c.POINTER(Grade)]),
        "tavrend_game_solver": (c.c_void_p, [c.c_void_p]),
        "tavrend_refusal_name": (c.c_char_p, [c.c_int]),
        "tavrend_hint_source_name": (c.c_char_p, [c.c_int]),
    }
    for name, (restype, argtypes) in optional.items():
        if hasattr(lib, name):
            getattr(lib, name).restype = restype
            getattr(lib, name).argtypes = argtypes


_lock = threading.Lock()
_lib: Optional[ctypes.CDLL] = None
_path: Optional[str] = None


def library() -> ctypes.CDLL:
    """The loaded library, loading and checking it on first use."""
    global _lib, _path
    if _lib is not None:
        return _lib
    with _lock:
        if _lib is not None:
            return _lib
        errors = []
        for candidate in _candidates():
            try:
                lib = ctypes.CDLL(candidate)
            except OSError as e:
                errors.append(f"{candidate}: {e}")
                continue
            if not hasattr(lib, "tavrend_solve"):
                errors.append(f"{candidate}: not the tavrend library")
                continue
            _declare(lib)
            have = lib.tavrend_version_number()
            if have // 10000 != _MAJOR or have < VERSION_NUMBER:
                raise TavrendError(
                    f"{candidate} is tavrend {lib.tavrend_version_string().decode()}; these bindings "
                    f"need {_MAJOR}.x at {VERSION} or later")
            _lib, _path = lib, candidate
            return lib
        raise TavrendError(
            "cannot load the tavrend library (set TAVREND_LIBRARY to the path of libtavrend.so, "
            "or put it beside the package or on the system's library path): " + "; ".join(errors))


def library_path() -> str:
    """The path (or name) the library was loaded from."""
    library()
    assert _path is not None
    return _path


def require(name: str) -> ctypes._CFuncPtr:  # type: ignore[name-defined]
    """A function that a newer library has, or a clear error when this one lacks it."""
    lib = library()
    if not hasattr(lib, name):
        raise TavrendError(f"the loaded library ({_path}) has no {name}; it is older than these bindings")
    return getattr(lib, name)
