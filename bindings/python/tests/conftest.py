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
