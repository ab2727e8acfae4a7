#!/usr/bin/env bash
# The Debian package: built by CPack from a release tree, checked for its
# contents (the licence in, no layout file), installed with dpkg -i, and a
# consumer copied out of examples/consumer built against it with CMake and
# with pkg-config and run, the library found by ldconfig alone; the
# installed tool answers --help.  The package is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTAVREND_BUILD_TESTS=OFF -DTAVREND_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && rm -f tavrend_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tavrend_*.deb)
contents=$(dpkg-deb --contents "$deb")
for f in usr/bin/tavrend usr/include/tavrend.h usr/share/doc/tavrend/LICENSE usr/share/doc/tavrend/NOTICE \
         libtavrend.so.1 libtavrend.a tavrend.pc tavrendConfig.cmake; do
  grep -q "$f" <<<"$contents" || { echo "package: $f is not in $deb" >&2; exit 1; }
done
if grep -qE '\.(txt|layout|map)$' <<<"$contents"; then
  echo "package: a layout file is in $deb" >&2; exit 1
fi

$sudo dpkg -i "$deb" >/dev/null
trap '$sudo dpkg -r tavrend >/dev/null' EXIT
scratch=$(mktemp -d)
cp -r examples/consumer "$scratch/copy"
want="game 7 solved, 0 tiles left"
cmake -S "$scratch/copy" -B "$scratch/cmake" >/dev/null
cmake --build "$scratch/cmake" >/dev/null
"$scratch/cmake/consumer" | grep -q "$want"
cc "$scratch/copy/consumer.c" $(pkg-config --cflags --libs tavrend) -o "$scratch/pc"
"$scratch/pc" | grep -q "$want"
tavrend --help | grep -q solve
tavrend deal turtle --seed 1 | tavrend solve - >/dev/null
echo "package: $(basename "$deb") installs; a consumer builds against it with CMake and pkg-config and runs"
