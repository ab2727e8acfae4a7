#!/usr/bin/env bash
# Builds the fuzz targets and the differential fuzz with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/ (or the directory given).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVREND_BUILD_FUZZ=ON -DTAVREND_SANITIZE=address,undefined -DTAVREND_WERROR=ON \
  -DTAVREND_BUILD_TESTS=OFF -DTAVREND_BUILD_CLI=OFF -DTAVREND_BUILD_BENCH=OFF \
  -DTAVREND_INSTALL=OFF >/dev/null
cmake --build "$dir" -j "${FUZZ_JOBS:-3}" --target fuzz_entry fuzz_solve fuzz_differential fuzz_layouts \
  fuzz_deal fuzz_winnable fuzz_analyze fuzz_grade fuzz_rescue fuzz_game fuzz_names
