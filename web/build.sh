#!/usr/bin/env bash
# Builds the WebAssembly modules through the project's CMake with Debian's
# emscripten toolchain (the targets are in web/CMakeLists.txt) into
# build-wasm/, and copies them into web/dist/ for the package and the demo:
#   tavrend-core.js     the library, the tools it needs and wasm/bindings.cpp
#   tavrend-layouts.js  the tools' layout readers and wasm/layouts.cpp
#   tavrend-worker.js   worker.js and the module bundled by esbuild, as the
#                       text that worker-client.js starts from a Blob URL
#                       (esbuild from the lock file: npm ci in web/ first)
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
esbuild="$web/node_modules/.bin/esbuild"
[ -x "$esbuild" ] || { echo "build.sh: $esbuild not found: run npm ci in web/" >&2; exit 1; }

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

# The browser's worker in one text: a module that a bundler imports like any
# other, so that none of them has to recognise a worker.
quiet "$esbuild" "$web/worker.js" --bundle --format=esm --platform=browser --minify --legal-comments=none \
    --outfile="$out/worker-bundle.js"
node -e '
const fs = require("fs");
const [from, to] = process.argv.slice(1);
fs.writeFileSync(to, "// worker.js and the module in one text, for a Blob URL (built by build.sh)\n" +
  "export default " + JSON.stringify(fs.readFileSync(from, "utf8")) + ";\n");' "$out/worker-bundle.js" "$web/dist/tavrend-worker.js"
echo "build.sh: web/dist/tavrend-worker.js ($(wc -c <"$web/dist/tavrend-worker.js") bytes)"

if [ "${1:-}" = "--reference" ]; then
    # The native library and tools as the project builds them, and a small
    # program on them that prints deals and solutions as the module's test does.
    quiet cmake -S "$root" -B "$out/native" "${options[@]}"
    quiet cmake --build "$out/native" --target tavrend_web_reference -j 3
    cp "$out/native/web/reference" "$out/reference"
    echo "build.sh: $out/reference"
fi
