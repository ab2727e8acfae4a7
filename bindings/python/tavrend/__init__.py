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

# The result types' annotations are text, read in the namespace of the
# module they name (this one): typing.get_type_hints needs these here.
from typing import Any, Dict, List, Optional, Tuple

from ._deal import deal, deal_seed, read_layout
from ._game import Game, GameRefused
from ._library import (RULE_OVERLAP, SEARCH_AUTO, SEARCH_STRONG, VERSION, Diagnostic, Options, PositionC,
                       TavrendError, TileC, library, library_path, require)
from ._read import IllegalMove, Rejected, library_version
from ._solver import Solver, analyze, grade, rescue, solve
from ._study import StudyRecords, study
from ._types import (Analysis, Cancel, Deal, Grade, Hint, LayoutLike, Move, Position, Rescue, Result, Tile,
                     TileLike, Tiles)

__version__ = VERSION
__all__ = [
    "Analysis", "Cancel", "Deal", "Game", "GameRefused", "Grade", "Hint", "IllegalMove", "Move", "Position", "Rejected", "Rescue", "Result",
    "Solver", "StudyRecords", "TavrendError", "Tile", "analyze", "deal", "deal_seed", "grade", "library_path",
    "library_version", "read_layout", "rescue", "solve", "study",
]

# What moved out of this file keeps its public name: reprs, tracebacks and
# pickles say tavrend.Tile and tavrend.GameRefused, as before.
for _public in (Analysis, Cancel, Deal, Game, GameRefused, Grade, Hint, IllegalMove, Move, Position, Rejected,
                Rescue, Result, Solver, StudyRecords, TavrendError, Tile, analyze, deal, deal_seed, grade,
                library_path, library_version, read_layout, rescue, solve, study):
    _public.__module__ = __name__
del _public
