#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs a
# consumer through the CMake package and one through pkg-config.
set -euo pipefail
build=$1 source=$2 scratch=$3
rm -rf "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$source/examples/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
lib=$(dirname "$(find "$scratch/prefix" -name 'libtavrend.so*' | head -n 1)")
LD_LIBRARY_PATH="$lib" "$scratch/consumer/consumer" | head -n 1 | grep -qx "00 00 00 00"
PKG_CONFIG_PATH="$lib/pkgconfig" cc "$source/examples/classic.c" $(PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config --cflags --libs tavrend) -o "$scratch/pkgconfig-consumer"
LD_LIBRARY_PATH="$lib" "$scratch/pkgconfig-consumer" | head -n 1 | grep -qx "00 00 00 00"
echo "installed package and pkg-config file work"
