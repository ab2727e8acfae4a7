#!/usr/bin/env bash
# CI stage: studies on real engines, each started by its test: a one-node
# Slurm cluster running examples/study.sbatch as a job array (one task
# requeued and resumed), and GNU Parallel sending shards to an sshd on
# 127.0.0.1.  Their packages are installed here; a missing one fails the stage.
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive

if declare -F install_packages >/dev/null; then
  install_packages tests/engines/packages
else
  scripts/install-deps tests/engines/packages
fi

build=${TAVREND_ENGINES_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVREND_WERROR=ON >/dev/null
cmake --build "$build" -j "${TAVREND_ENGINES_JOBS:-$(nproc)}" --target tavrend_exe
for test in slurm ssh; do
  echo "engines: $test"
  bash tests/engines/$test.sh "$build/cli/tavrend" .
done
