#!/usr/bin/env bash
# Builds the WebAssembly modules with Debian's emscripten into build-wasm/,
# and copies them into web/dist/ for the package and the demo:
#   tavrend-core.js     the library's own sources (src/, through the project's
#                       CMake), the shared dealing rule (tools/deal.cpp) and
#                       the bindings (wasm/bindings.cpp)
#   tavrend-layouts.js  the tools' layout readers (tools/layouts.cpp) and
#                       their bindings (wasm/layouts.cpp)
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

# Debian's emscripten runs its optimiser under Node, which must find Debian's
# JavaScript modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

warnings=(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wundef -Wformat=2 -Werror)

# The library itself comes from the project's own CMake build (the sources
# and flags of the native library), as a static archive.
quiet emcmake cmake -S "$root" -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -Wno-dev \
        -DTAVREND_BUILD_TESTS=OFF -DTAVREND_BUILD_CLI=OFF -DTAVREND_BUILD_BENCH=OFF \
        -DTAVREND_INSTALL=OFF -DTAVREND_WERROR=ON
quiet cmake --build "$out/lib" --target tavrend -j 3

# Links one ES module: NAME, the factory's name, the exported functions, and
# the sources.  The wasm is inlined (SINGLE_FILE) so that the loader never
# fetches a file: Node's fetch cannot read file paths, and the page works from
# any static server.  ENVIRONMENT=web,worker keeps out the loader's Node
# branch, which does not work in an ES module; Node runs the web branch as it is.
link() {
    local name=$1 factory=$2 exports=$3
    shift 3
    em++ -std=c++20 -O2 "${warnings[@]}" -I"$root/include" -I"$root/tools" "$@" \
        -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME="$factory" \
        -sSINGLE_FILE=1 -sENVIRONMENT=web,worker -sFILESYSTEM=0 \
        -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS="_malloc,_free,$exports" \
        -sEXPORTED_RUNTIME_METHODS=UTF8ToString \
        -o "$out/$name"
    cp "$out/$name" "$web/dist/$name"
    echo "build.sh: $out/$name ($(wc -c <"$out/$name") bytes)"
}

# The solver and the dealing rule: what tavrend.js needs.
link tavrend-core.js createTavrendCore \
    _tavrend_solver_create,_tavrend_solver_free,_tavrend_solution_text,_tavrend_solution_pair,_tavrend_status_name,_tavrend_version_string,_tavrend_web_slots,_tavrend_web_solve,_tavrend_web_deal \
    "$root/tools/deal.cpp" "$web/wasm/bindings.cpp" "$out/lib/src/libtavrend.a"

# The layout readers, for layouts.js.
link tavrend-layouts.js createTavrendLayouts \
    _tavrend_web_readlayout,_tavrend_web_bundledlayout,_tavrend_web_cells,_tavrend_web_readerror,_tavrend_web_mapnames,_tavrend_web_bundledlayouts \
    "$root/tools/layouts.cpp" "$web/wasm/layouts.cpp"

if [ "${1:-}" = "--reference" ]; then
    # The native library as the project builds it, and a small program on it
    # that prints deals and solutions in the same form as the module's test.
    quiet cmake -S "$root" -B "$out/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DTAVREND_BUILD_TESTS=OFF -DTAVREND_BUILD_CLI=OFF -DTAVREND_BUILD_BENCH=OFF \
          -DTAVREND_INSTALL=OFF -DTAVREND_WERROR=ON
    quiet cmake --build "$out/native" --target tavrend -j 3
    g++ -std=c++20 -O2 "${warnings[@]}" -I"$root/include" -I"$root/tools" \
        "$web/test/reference.cpp" "$root/tools/deal.cpp" \
        -L"$out/native/src" -ltavrend -Wl,-rpath,"$out/native/src" -o "$out/reference"
    echo "build.sh: $out/reference"
fi
