"""Layouts through the command-line tool, which owns the layout readers (the
plain format, KMahjongg's and GNOME's) and the bundled layouts: the shared
library reads tile lists only."""

from __future__ import annotations

import json
import os
import shutil
import subprocess
from typing import List, Optional, Tuple

from ._library import TavrendError, library_path


def tool() -> str:
    """The tavrend tool: TAVREND_CLI, else beside the library (bin/ of an
    install, cli/ of a build tree), else on PATH."""
    explicit = os.environ.get("TAVREND_CLI")
    if explicit:
        return explicit
    try:
        here = os.path.dirname(os.path.abspath(library_path()))
    except TavrendError:
        here = ""
    if here:
        for rel in ("tavrend", os.path.join("..", "bin", "tavrend"), os.path.join("..", "cli", "tavrend")):
            path = os.path.normpath(os.path.join(here, rel))
            if os.path.isfile(path) and os.access(path, os.X_OK):
                return path
    found = shutil.which("tavrend")
    if found:
        return found
    raise TavrendError("reading a layout needs the tavrend tool: put it on PATH or set TAVREND_CLI")


def positions(layout: str, map: Optional[str] = None) -> List[Tuple[int, int, int]]:
    """The positions of a bundled layout or a layout file, in file order.

    The argument is taken as the tool takes LAYOUT: a bundled name wins over
    a file of the same name in the current directory (write ./NAME)."""
    args = [tool(), "deal", "--json", "--seed", "0"]
    if map:
        args += ["--map", map]
    # "--" ends the options, so that a layout named "-x" is a file, not a flag.
    args += ["--", layout]
    try:
        run = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    except OSError as e:
        raise TavrendError(f"cannot run the tavrend tool {args[0]}: {e}") from e
    if run.returncode != 0:
        message = run.stderr.strip()
        if message.startswith("tavrend: "):
            message = message[len("tavrend: "):]
        raise TavrendError(message or f"the tavrend tool failed on {layout!r} (exit {run.returncode})")
    # Tile i of a deal stands on position i of the layout.
    return [(t[0], t[1], t[2]) for t in json.loads(run.stdout)["tiles"]]
