#!/usr/bin/env bash
# CI stage: the WebAssembly build (CMake with emscripten's toolchain), the
# JavaScript module's tests under Node (with the same-answers check against
# the native build), the package in production builds of Vite, webpack,
# esbuild and Rollup, and the demo page, played in headless Chromium.
# Screenshots: build-wasm/artifacts/.
# Nothing here may skip: a missing tool fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive

# Debian's packages.  A Node from elsewhere brings its own npm, which
# Debian's npm package would conflict with: then npm is not asked for.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
printf '%s\n' emscripten chromium chromium-driver python3 cmake ninja-build >"$list"
dpkg-query -W -f='${Status}' nodejs 2>/dev/null | grep -q "install ok installed" || echo nodejs >>"$list"
command -v npm >/dev/null || echo npm >>"$list"
if declare -F install_packages >/dev/null; then install_packages "$list"; else scripts/install-deps "$list"; fi
for tool in emcmake em++ node npm chromium python3; do
    command -v "$tool" >/dev/null || { echo "web: $tool is missing after the install" >&2; exit 1; }
done

# The bundlers (esbuild also builds the worker's text), playwright-core and
# typescript from the lock file; CI=true makes the tests refuse to skip.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
web/build.sh --reference
cd web
npx tsc -p test/types
export CI=${CI:-true}
node --test test/
node --test test-bundlers/
node --test test-browser/
echo "web: screenshots in build-wasm/artifacts: $(ls ../build-wasm/artifacts | tr '\n' ' ')"
