#!/usr/bin/env bash
# Builds the WebAssembly modules through the project's CMake with Debian's
# emscripten toolchain (the targets are in web/CMakeLists.txt) into
# build-wasm/, and copies them into web/dist/ for the package and the demo:
#   tavrend-core.js     the library, the tools it needs and wasm/bindings.cpp
#   tavrend-layouts.js  the tools' layout readers and wasm/layouts.cpp
#
#   web/build.sh              the modules
#   web/build.sh --reference  also the native reference program that the
#                             same-answers test compares against
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
out="$root/build-wasm"
mkdir -p "$out" "$web/dist"

# Runs a command quietly, showing its output only when it fails.
quiet() {
    local log="$out/last-step.log"
    "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "build.sh: failed: $*" >&2; return 1; }
}

command -v emcmake >/dev/null || { echo "build.sh: emcmake not found: install emscripten" >&2; exit 1; }

# Debian's emscripten runs its optimiser under Node, which must find Debian's
# JavaScript modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev -DTAVREND_BUILD_WEB=ON -DTAVREND_BUILD_TESTS=OFF
         -DTAVREND_BUILD_CLI=OFF -DTAVREND_BUILD_BENCH=OFF -DTAVREND_INSTALL=OFF -DTAVREND_WERROR=ON)

quiet emcmake cmake -S "$root" -B "$out/wasm" "${options[@]}"
quiet cmake --build "$out/wasm" --target tavrend_web_core tavrend_web_layouts -j 3
for name in tavrend-core.js tavrend-layouts.js; do
    cp "$out/wasm/web/$name" "$web/dist/$name"
    echo "build.sh: web/dist/$name ($(wc -c <"$web/dist/$name") bytes)"
done

if [ "${1:-}" = "--reference" ]; then
    # The native library and tools as the project builds them, and a small
    # program on them that prints deals and solutions as the module's test does.
    quiet cmake -S "$root" -B "$out/native" "${options[@]}"
    quiet cmake --build "$out/native" --target tavrend_web_reference -j 3
    cp "$out/native/web/reference" "$out/reference"
    echo "build.sh: $out/reference"
fi
