"""The package's build backend (PEP 517), in the tree and with no
dependencies, so that pip installs it into a plain venv with no package
index: the wheel is a zip of the pure-Python package (and a shared library
copied in beside it), written with the standard library alone.

The metadata comes from pyproject.toml's [project] table, read with
tomllib where Python has it (3.11) and with the few lines below where not.
"""

import base64
import hashlib
import os
import re
import tarfile
import zipfile
from pathlib import Path
from typing import Any, Dict, List, Optional

ROOT = Path(__file__).resolve().parent.parent
PACKAGE = "tavrend"
# What the wheel carries from the package folder: sources, the type marker
# and a library copied in before the install.
INCLUDED = re.compile(r".*\.py|py\.typed|.*\.so(\.[0-9.]+)?|.*\.dylib|.*\.dll")


def _project() -> Dict[str, Any]:
    text = (ROOT / "pyproject.toml").read_text(encoding="utf-8")
    try:
        import tomllib
        return dict(tomllib.loads(text)["project"])
    except ImportError:
        # Python before 3.11: the [project] table's plain "key = value" lines.
        table = text.split("[project]", 1)[1].split("\n[", 1)[0]
        found: Dict[str, Any] = {}
        for key, value in re.findall(r'^(\w[\w-]*)\s*=\s*"([^"]*)"', table, re.M):
            found[key] = value
        return found


def _metadata() -> str:
    p = _project()
    lines = ["Metadata-Version: 2.1", f"Name: {p['name']}", f"Version: {p['version']}",
             f"Summary: {p.get('description', '')}"]
    if "requires-python" in p:
        lines.append(f"Requires-Python: {p['requires-python']}")
    licence = p.get("license")
    if isinstance(licence, dict) and "text" in licence:
        lines.append(f"License: {licence['text']}")
    for classifier in p.get("classifiers", []):
        lines.append(f"Classifier: {classifier}")
    for extra, needs in p.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {n}; extra == "{extra}"' for n in needs]
    readme = ROOT / "README.md"
    lines.append("Description-Content-Type: text/markdown")
    return "\n".join(lines) + "\n\n" + readme.read_text(encoding="utf-8")


def _files() -> List[Path]:
    folder = ROOT / PACKAGE
    return sorted(f for f in folder.iterdir() if f.is_file() and INCLUDED.fullmatch(f.name))


def _distinfo() -> str:
    p = _project()
    return f"{p['name']}-{p['version']}.dist-info"


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _wheel_text() -> str:
    return "Wheel-Version: 1.0\nGenerator: tavrend-backend\nRoot-Is-Purelib: true\nTag: py3-none-any\n"


def get_requires_for_build_wheel(config_settings: Optional[Dict[str, Any]] = None) -> List[str]:
    return []


def get_requires_for_build_sdist(config_settings: Optional[Dict[str, Any]] = None) -> List[str]:
    return []


def prepare_metadata_for_build_wheel(metadata_directory: str,
                                     config_settings: Optional[Dict[str, Any]] = None) -> str:
    info = Path(metadata_directory) / _distinfo()
    info.mkdir(parents=True, exist_ok=True)
    (info / "METADATA").write_text(_metadata(), encoding="utf-8")
    (info / "WHEEL").write_text(_wheel_text(), encoding="utf-8")
    return info.name


def build_wheel(wheel_directory: str, config_settings: Optional[Dict[str, Any]] = None,
                metadata_directory: Optional[str] = None) -> str:
    p = _project()
    name = f"{p['name']}-{p['version']}-py3-none-any.whl"
    info = _distinfo()
    entries = [(f"{PACKAGE}/{f.name}", f.read_bytes()) for f in _files()]
    entries += [(f"{info}/METADATA", _metadata().encode()), (f"{info}/WHEEL", _wheel_text().encode())]
    record = [_record_line(n, d) for n, d in entries] + [f"{info}/RECORD,,"]
    with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
        for n, d in entries:
            wheel.writestr(n, d)
        wheel.writestr(f"{info}/RECORD", "\n".join(record) + "\n")
    return name


def build_sdist(sdist_directory: str, config_settings: Optional[Dict[str, Any]] = None) -> str:
    p = _project()
    base = f"{p['name']}-{p['version']}"
    with tarfile.open(Path(sdist_directory) / f"{base}.tar.gz", "w:gz") as sdist:
        for f in ["pyproject.toml", "README.md", "_build/backend.py"]:
            sdist.add(ROOT / f, f"{base}/{f}")
        for f in _files():
            if f.suffix == ".py" or f.name == "py.typed":
                sdist.add(f, f"{base}/{PACKAGE}/{f.name}")
        meta = ROOT / "_build" / "PKG-INFO"
        try:
            meta.write_text(_metadata(), encoding="utf-8")
            sdist.add(meta, f"{base}/PKG-INFO")
        finally:
            if meta.exists():
                os.unlink(meta)
    return f"{base}.tar.gz"
