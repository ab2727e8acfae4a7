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
expected=$(sed -n 's/.*tavrend_signature_run --expect \([0-9]*\).*/\1/p' bench/CMakeLists.txt)
"$build"/bench/tavrend_signature --expect "$expected"
"$build"/cli/tavrend bench --expect "$expected" >/dev/null
strong=$(sed -n 's/.*tavrend_signature_run --search strong --expect \([0-9]*\).*/\1/p' bench/CMakeLists.txt)
"$build"/cli/tavrend bench --search strong --expect "$strong" >/dev/null
"$build"/bench/tavrend_study --deals 200 --threads 2
