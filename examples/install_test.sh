#!/usr/bin/env bash
# Installs the built tree into a scratch prefix and builds examples/consumer
# from a copy of its folder, as a user would: with CMake against the shared
# and the static library, and with pkg-config (the shared library found
# through LD_LIBRARY_PATH, then through an rpath; the static one through
# pkg-config --static).  Every build runs; the installed tool answers --help.
#   install_test.sh BUILD SOURCE SCRATCH
set -euo pipefail
build=$1 source=$2 scratch=$3
rm -rf "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cp -r "$source/examples/consumer" "$scratch/copy"
want="game 7 solved, 0 tiles left"

check() {  # check WHAT PROGRAM: runs it and looks for the answer
  local what=$1; shift
  local out
  out=$("$@") || { echo "install test: $what failed: $out" >&2; exit 1; }
  case $out in *"$want"*) ;; *) echo "install test: $what printed: $out" >&2; exit 1 ;; esac
}

for kind in shared static; do
  static=OFF; [ $kind = static ] && static=ON
  cmake -S "$scratch/copy" -B "$scratch/cmake-$kind" -DCMAKE_PREFIX_PATH="$prefix" -DCONSUMER_STATIC=$static >/dev/null
  cmake --build "$scratch/cmake-$kind" >/dev/null
  check "CMake, $kind" "$scratch/cmake-$kind/consumer"
done

pc=$(dirname "$(find "$prefix" -name tavrend.pc | head -n 1)")
export PKG_CONFIG_PATH=$pc
libdir=$(pkg-config --variable=libdir tavrend)
cc "$scratch/copy/consumer.c" $(pkg-config --cflags --libs tavrend) -o "$scratch/pc-shared"
check "pkg-config, LD_LIBRARY_PATH" env LD_LIBRARY_PATH="$libdir" "$scratch/pc-shared"
cc "$scratch/copy/consumer.c" $(pkg-config --cflags --libs tavrend) -Wl,-rpath,"$libdir" -o "$scratch/pc-rpath"
check "pkg-config, rpath" "$scratch/pc-rpath"
cc "$scratch/copy/consumer.c" $(pkg-config --cflags tavrend) "$libdir/libtavrend.a" \
   $(pkg-config --static --libs-only-l tavrend | sed 's/-ltavrend//') -o "$scratch/pc-static"
check "pkg-config, static" "$scratch/pc-static"
if ldd "$scratch/pc-static" | grep -q libtavrend; then echo "install test: the static build needs libtavrend.so" >&2; exit 1; fi

if [ -x "$prefix/bin/tavrend" ]; then
  "$prefix/bin/tavrend" --help | grep -q "solve" || { echo "install test: the tool has no --help" >&2; exit 1; }
fi
[ -f "$prefix/share/doc/tavrend/LICENSE" ] || { echo "install test: LICENSE not installed" >&2; exit 1; }
echo "install test: CMake (shared, static) and pkg-config (LD_LIBRARY_PATH, rpath, static) consumers work"
