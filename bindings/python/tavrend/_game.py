"""A game of one deal, kept by the library's game object."""

from __future__ import annotations

import ctypes
import threading
from typing import Any, Callable, List, Optional, Sequence, Tuple, TypeVar, Union

from . import _library as _lib
from ._args import _bound, _cancel, _cell, _four, _options, _Progress, _rule_flag, _uint, _walks
from ._handle import _interruptible, _Owned
from ._library import PositionC, TavrendError, TileC, library, require, sized
from ._read import _analysis, _analysis_moves, _grade, _move, _name, _refused, _rescue, _reshuffle, _stop, _tile
from ._types import Analysis, Cancel, Grade, Hint, Move, Rescue, Tile, TileLike


_REFUSED = -7
_T = TypeVar("_T")


class GameRefused(TavrendError):
    """The game refused a call and is unchanged.  str() gives the library's
    words, with the tiles concerned; .reason the refusal's name ("no tile",
    "gone", "same", "not free", "groups", "undo", "redo", "deal", "proof",
    "saved", "no deal") and .refusal its code (tavrend_refusal_t)."""

    def __init__(self, refusal: int, words: str):
        super().__init__(words)
        self.refusal = refusal
        self.reason = _name("tavrend_refusal_name", refusal)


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
            _four(t, i)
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
                raise _refused(rc)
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
        h = sized(_lib.Hint)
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
        a = sized(_lib.Analysis)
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
        play with its proof (Game(r.reshuffle, proof=r.proof): its first
        hint needs no search).  The game is not changed."""
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        r = sized(_lib.Rescue)
        reshuffle: List[Optional[List[Tile]]] = [None]

        def call(g: int) -> int:
            rc = int(self._lib.tavrend_game_rescue(g, ctypes.byref(options), ctypes.byref(r)))
            if rc == 0:
                reshuffle[0] = _reshuffle(self._lib.tavrend_game_solver(g), r)
            return rc

        self._call(call, flag)
        return _rescue(r, reshuffle[0])

    def grade(self, games: int = 1000, walks: int = 1, *, seed: Optional[int] = None,
              time_limit: Optional[float] = None, work_limit: Optional[int] = None, search: str = "auto",
              cancel: Optional[Cancel] = None, progress: Optional[Callable[[int, int], Any]] = None) -> Grade:
        """tavrend.grade of the game's deal (its start, whatever has been
        played), with the same figures for the same seed; where the game
        holds a proof of its deal (a Deal's, or the plan after the moves
        played), checked by a replay, the deal is not solved again and the
        grade costs its random games and walks alone.  The game's rule holds.
        The game is not changed."""
        ngames, nwalks = _bound(_uint(games, "games"), "games"), _walks(walks)
        flag = _cancel(cancel)
        options = _options(seed, time_limit, work_limit, search, flag)
        report = None if progress is None else _Progress(progress)
        if report is not None:
            report.set(options)
        g = sized(_lib.Grade)
        self._call(lambda h: self._lib.tavrend_game_grade(h, ngames, nwalks, ctypes.byref(options), ctypes.byref(g)),
                   flag)
        if report is not None:
            report.raise_caught()
        return _grade(g)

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
