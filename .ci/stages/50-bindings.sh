#!/usr/bin/env bash
# The C# and Python bindings against the release build's libtavrend.so: the
# C# test program under Debian's mono, then the Python package installed by
# pip (offline, into a venv of Debian's python3) and its tests under Debian's
# pytest, after the README's install block run as it stands in a plain venv;
# then the READMEs' examples, run by scripts/readme-examples.  Both compare their answers with the tool's.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive

if declare -F install_packages >/dev/null; then
  install_packages bindings/packages
else
  scripts/install-deps bindings/packages
fi
# Debian's pytest is installed for Debian's Python, whatever python3 comes first on PATH.
python=/usr/bin/python3
for need in /usr/bin/mcs /usr/bin/mono; do
  [ -x "$need" ] || { echo "bindings: $need is missing after the install" >&2; exit 1; }
done
"$python" -c "import pytest, venv" ||
  { echo "bindings: $python lacks pytest or venv" >&2; exit 1; }

build=${TAVREND_BINDINGS_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREND_WERROR=ON >/dev/null
cmake --build "$build" -j "${TAVREND_BINDINGS_JOBS:-$(nproc)}" --target tavrend tavrend_exe
root=$PWD
library=$root/$build/src/libtavrend.so
tool=$root/$build/cli/tavrend
out=$root/$build/bindings
rm -rf "$out"
mkdir -p "$out/csharp"

echo "bindings: C# under $(mono --version | head -n 1)"
/usr/bin/mcs -langversion:6 -warnaserror -target:library -out:"$out/csharp/Tavrend.dll" bindings/csharp/src/*.cs
/usr/bin/mcs -langversion:6 -warnaserror -r:"$out/csharp/Tavrend.dll" -out:"$out/csharp/Tests.exe" bindings/csharp/tests/Tests.cs
LD_LIBRARY_PATH="$(dirname "$library")" /usr/bin/mono "$out/csharp/Tests.exe" "$tool" "$root/include/tavrend.h"

echo "bindings: Python $("$python" --version | cut -d' ' -f2)"
"$python" -m mypy --strict --cache-dir=/dev/null bindings/python/tavrend
# The README's install block, run as it stands in a folder of its own (the
# tree's bindings/ linked in), in a plain venv: no index, no cache outside
# the clone.
readme=$root/bindings/python/README.md
block=$(awk '/^<!-- install:/ {on = 1; next} on && /^```sh/ {inside = 1; next} inside && /^```/ {exit} inside' "$readme")
[ -n "$block" ] || { echo "bindings: no install block in $readme" >&2; exit 1; }
mkdir -p "$out/readme-install"
ln -s "$root/bindings" "$out/readme-install/bindings"
(cd "$out/readme-install" && PATH=/usr/bin:$PATH PIP_NO_INDEX=1 PIP_NO_CACHE_DIR=1 TAVREND_LIBRARY=$library \
  bash -euo pipefail -c "$block") ||
  { echo "bindings: the README's install failed" >&2; exit 1; }
"$out/readme-install/venv/bin/python" -c 'import sys; sys.exit(sys.prefix == sys.base_prefix)' ||
  { echo "bindings: the README's install did not make a venv" >&2; exit 1; }

"$python" -m venv --system-site-packages "$out/venv"
# pip builds in the folder it is given: a copy keeps the source tree clean.
cp -r bindings/python "$out/python"
PIP_NO_CACHE_DIR=1 "$out/venv/bin/python" -m pip install --quiet --no-index "$out/python"
cd "$out"
installed=$("$out/venv/bin/python" -c 'import tavrend; print(tavrend.__file__)')
case $installed in
  "$out/venv/"*) ;;
  *) echo "bindings: the tests would import $installed, not the installed package" >&2; exit 1 ;;
esac
TAVREND_LIBRARY=$library TAVREND_CLI=$tool "$out/venv/bin/python" -m pytest -q -p no:cacheprovider "$root/bindings/python/tests"
# The READMEs' examples print what they show (the Python one through these
# bindings; the C# one's game loop compiled with the sources and run under
# mono, its Unity example compiled against stand-ins of the Unity types).
"$python" "$root/scripts/readme-examples" --build "$root/$build" "$root/README.md" "$root/bindings/python/README.md" \
  "$root/bindings/csharp/README.md"
echo "bindings: passed"
