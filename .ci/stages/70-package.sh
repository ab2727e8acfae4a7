#!/usr/bin/env bash
# The Debian packages: built by CPack from a release tree, checked for their
# contents (tavrend: the MIT library and tool, no layout file and no path of
# the build machine in the tool; tavrend-layouts: the GPL layouts with their
# licence), installed with dpkg -i, and a consumer copied out of
# examples/consumer built against them with CMake and with pkg-config and
# run, the library found by ldconfig alone; the installed tool answers
# --help and deals standard layouts by name.  Both are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DTAVREND_BUILD_TESTS=OFF -DTAVREND_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && rm -f tavrend_*.deb tavrend-layouts_*.deb && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tavrend_*.deb)
layoutsdeb=$(ls "$build"/tavrend-layouts_*_all.deb)
contents=$(dpkg-deb --contents "$deb")
for f in usr/bin/tavrend usr/include/tavrend.h usr/share/doc/tavrend/LICENSE usr/share/doc/tavrend/NOTICE \
         libtavrend.so.1 libtavrend.a tavrend.pc tavrendConfig.cmake; do
  grep -q "$f" <<<"$contents" || { echo "package: $f is not in $deb" >&2; exit 1; }
done
if grep -qE '\.(txt|layout|map)$|share/tavrend' <<<"$contents"; then
  echo "package: a layout file is in $deb" >&2; exit 1
fi
layouts=$(dpkg-deb --contents "$layoutsdeb")
[ "$(grep -c 'usr/share/tavrend/layouts/[a-z0-9_]*\.txt$' <<<"$layouts")" -eq 106 ] ||
  { echo "package: $layoutsdeb does not hold the 106 standard layouts" >&2; exit 1; }
grep -q usr/share/tavrend/layouts/COPYING <<<"$layouts" || { echo "package: no COPYING in $layoutsdeb" >&2; exit 1; }
if grep -vE '/$|usr/share/tavrend/layouts/' <<<"$layouts" | grep -q .; then
  echo "package: $layoutsdeb holds more than the layouts" >&2; exit 1
fi

$sudo dpkg -i "$deb" "$layoutsdeb" >/dev/null
trap '$sudo dpkg -r tavrend tavrend-layouts >/dev/null' EXIT
if strings /usr/bin/tavrend | grep -qF "$PWD"; then
  echo "package: /usr/bin/tavrend holds the path of the source tree, $PWD" >&2; exit 1
fi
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
tavrend deal tower --seed 1 | cmp -s - <(tavrend deal data/layouts/kmahjongg_tower.txt --seed 1) ||
  { echo "package: the installed tool does not deal the Tower by name" >&2; exit 1; }
echo "package: $(basename "$deb") and $(basename "$layoutsdeb") install; a consumer builds against it with CMake and pkg-config and runs"
