#!/usr/bin/env bash
# CI stage: the WebAssembly build, the JavaScript module's tests under Node
# (with the same-answers check against the native build) and the demo page
# played in headless Chromium.  Screenshots: build-wasm/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive

# Debian's packages, those missing only (a Node from elsewhere, with its own
# npm, counts as present).
missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v chromium >/dev/null || missing+=(chromium)
command -v python3 >/dev/null || missing+=(python3)
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

web/build.sh --reference
cd web
npm ci --no-audit --no-fund --loglevel=error
npx tsc -p test/types
node --test test/
node --test test-browser/
echo "web: screenshots in build-wasm/artifacts: $(ls ../build-wasm/artifacts | tr '\n' ' ')"
