"""The tests run against a built library and tool: TAVREND_LIBRARY and
TAVREND_CLI name them, or else the project's build/ folder holds them."""

import os
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[3]


def _default(variable: str, relative: str) -> str:
    path = os.environ.get(variable) or str(ROOT / relative)
    if not os.path.exists(path):
        raise pytest.UsageError(f"{path} is missing: build the project or set {variable}")
    os.environ[variable] = path
    return path


LIBRARY = _default("TAVREND_LIBRARY", "build/src/libtavrend.so")
CLI = _default("TAVREND_CLI", "build/cli/tavrend")


def run_cli(*args: str, input: str = "", ok=(0,)) -> str:
    r = subprocess.run([CLI, *args], input=input, capture_output=True, text=True, timeout=300)
    assert r.returncode in ok, r.stderr
    return r.stdout


@pytest.fixture(scope="session")
def cli():
    return run_cli


class Turtles:
    """Seeds of dealt Turtles found by what they exercise, so that no test
    hangs on the dealing order: the deal of the seed solved with the seed."""

    def __init__(self):
        import tavrend
        self.playouts = self.search = self.hard = self.lost = self.crossroads = None
        for seed in range(500):
            tiles = tavrend.deal("turtle", seed=seed)
            r = tavrend.solve(tiles, seed=seed, search="classic")
            if r.status == "solved" and r.nodes == 0 and self.playouts is None:
                self.playouts = seed
            if r.status == "solved" and r.nodes > 0 and self.search is None:
                self.search = seed
            if r.evaluations + r.playouts > 2000 and self.hard is None:
                self.hard = seed
            if r.status == "impossible" and self.lost is None:
                self.lost = seed
            if r.status == "solved" and self.crossroads is None:
                verdicts = {m.verdict for m in tavrend.analyze(tiles, seed=1).moves}
                if verdicts == {"safe", "losing"}:
                    self.crossroads = seed
            if None not in (self.playouts, self.search, self.hard, self.lost, self.crossroads):
                return
        raise AssertionError("500 Turtles lack one of the kinds the tests need: %s" % vars(self))


@pytest.fixture(scope="session")
def turtles():
    return Turtles()
