"""Layouts: the standard layouts by name and plain "row col lev" files read
here, with no tool needed; KMahjongg's and GNOME's formats through the
command-line tool, which owns those readers (the shared library reads tile
lists only)."""

from __future__ import annotations

import json
import os
import shutil
import subprocess
from typing import Callable, List, Optional, Tuple

from ._library import TavrendError, library_path


def _located(variable: str, relatives: Tuple[str, ...], accept: Callable[[str], bool]) -> str:
    """What the environment variable names, else the first path relative to
    the library's folder that accept takes; "" when there is none."""
    explicit = os.environ.get(variable)
    if explicit:
        return explicit
    try:
        here = os.path.dirname(os.path.abspath(library_path()))
    except TavrendError:
        return ""
    for rel in relatives:
        path = os.path.normpath(os.path.join(here, rel))
        if accept(path):
            return path
    return ""


def tool() -> str:
    """The tavrend tool: TAVREND_CLI, else beside the library (bin/ of an
    install, cli/ of a build tree), else on PATH."""
    found = _located("TAVREND_CLI", ("tavrend", os.path.join(os.pardir, "bin", "tavrend"),
                                     os.path.join(os.pardir, "cli", "tavrend")),
                     lambda p: os.path.isfile(p) and os.access(p, os.X_OK)) or shutil.which("tavrend")
    if found:
        return found
    raise TavrendError("reading a layout needs the tavrend tool: put it on PATH or set TAVREND_CLI")


def layouts_dir() -> str:
    """The standard layouts: TAVREND_LAYOUTS_DIR, else share/tavrend/layouts
    of the install (or build tree) the library was loaded from; "" if none."""
    # lib/, lib/<triplet>/ of an install; src/ of a build tree.
    share = os.path.join("share", "tavrend", "layouts")
    return _located("TAVREND_LAYOUTS_DIR", (os.path.join(os.pardir, share), os.path.join(os.pardir, os.pardir, share)),
                    os.path.isdir)


def standard_file(name: str) -> Optional[str]:
    """The file of the standard layout called `name` (its stem, or its alias
    in the folder's aliases.tsv), or None."""
    folder = layouts_dir()
    if not folder or not name or os.sep in name or "/" in name or name.startswith("."):
        return None
    stem = name
    try:
        with open(os.path.join(folder, "aliases.tsv"), encoding="utf-8") as f:
            for line in f:
                cells = line.rstrip("\r\n").split("\t")
                if not line.startswith("#") and len(cells) >= 2 and cells[0] == name:
                    stem = cells[1]
    except OSError:
        pass
    path = os.path.join(folder, stem + ".txt")
    return path if os.path.isfile(path) else None


def _plain(text: str, name: str) -> Optional[List[Tuple[int, int, int]]]:
    """The positions of a plain layout, sorted as the tool's readers sort
    them (a layout is the set of its positions); None for another format."""
    text = text[1:] if text.startswith("\ufeff") else text
    first = text.lstrip(" \t\r\n")
    if first.startswith("<") or first.startswith("kmahjongg-layout-"):
        return None
    out = []
    for number, line in enumerate(text.splitlines(), 1):
        t = line.strip()
        if not t or t.startswith("#"):
            continue
        fields = t.split()
        if len(fields) != 3 or not all(f.isascii() and f.isdigit() and len(f) <= 9 for f in fields):
            shown = t if len(t) <= 40 else t[:40] + "..."
            raise TavrendError(f'{name}, line {number}: expected three numbers "row col lev" (a plain layout), '
                               f'got "{shown}"')
        out.append((int(fields[0]), int(fields[1]), int(fields[2])))
    if not out:
        raise TavrendError(f"{name}: no tiles in the layout")
    return sorted(out)


def positions(layout: str, map: Optional[str] = None) -> List[Tuple[int, int, int]]:
    """The positions of a standard layout or a layout file, sorted by (row,
    col, lev) as the tool gives them.

    The argument is taken as the tool takes LAYOUT: a standard name wins over
    a file of the same name in the current directory (write ./NAME)."""
    path = standard_file(layout)
    if path is None and not os.path.exists(layout) and not any(c in layout for c in "/\\."):
        raise TavrendError(f"no standard layout or file called {layout}" +
                           ("" if layouts_dir() else ": the standard layouts are not installed (install "
                            "tavrend-layouts, or name their folder in TAVREND_LAYOUTS_DIR)"))
    if map is None and os.path.isfile(path or layout):
        try:
            with open(path or layout, encoding="utf-8") as f:
                text = f.read(1 << 20)
        except (OSError, UnicodeDecodeError):
            text = None
        found = _plain(text, layout) if text and "\0" not in text else None
        if found is not None:
            return found
    args = [tool(), "deal", "--json", "--seed", "0"]
    if map:
        args += ["--map", map]
    # "--" ends the options, so that a layout named "-x" is a file, not a flag.
    args += ["--", path or layout]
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
