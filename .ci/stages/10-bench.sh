#!/usr/bin/env bash
# Benchmarks, briefly, so that they never rot: every micro benchmark with a
# small minimum time, the bench signature against its recorded value, and a
# short study on two threads.  No timing is judged; only that they run.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The release build of scripts/check; another folder can be named.
build=${TAVREND_BENCH_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREND_WERROR=ON >/dev/null
cmake --build "$build" -j "${TAVREND_BENCH_JOBS:-$(nproc)}" --target tavrend_micro tavrend_signature_run tavrend_study tavrend_exe

"$build"/bench/tavrend_micro --benchmark_min_time=0.01
# The recorded signatures, each checked by the signature binary and the tool.
recorded() {
    local v
    v=$(sed -n "s/^set(TAVREND_SIGNATURE_$1 \([0-9]*\))\$/\1/p" cmake/signatures.cmake)
    [ -n "$v" ] || { echo "no signature TAVREND_SIGNATURE_$1 in cmake/signatures.cmake" >&2; exit 1; }
    echo "$v"
}
for search in classic strong auto; do
    expected=$(recorded "${search^^}")
    "$build"/bench/tavrend_signature --search "$search" --expect "$expected"
    "$build"/cli/tavrend bench --search "$search" --expect "$expected" >/dev/null
done
"$build"/bench/tavrend_study --deals 200 --threads 2
