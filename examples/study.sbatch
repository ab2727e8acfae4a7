#!/bin/bash
# A study of a layout as a Slurm job array: array task I runs shard I of K,
# K being the size of the array (which must run 0 .. K-1), on one node with
# the cores Slurm gives it, and writes shard-I.jsonl in the directory sbatch
# was called from.  A task that is requeued or run again finishes its file
# (tavrend stats --resume) instead of starting over.
#
#   sbatch examples/study.sbatch                    # 100 shards, 10 million Turtles
#   sbatch --array=0-9 --export=ALL,DEALS=100000,SEED=7 examples/study.sbatch
#   tavrend merge shard-*.jsonl                     # once every task is done
#
# Settings come from the environment: LAYOUT (a bundled name or a file),
# DEALS, SEED, WORK_LIMIT (0: none) and TAVREND (the tool, if not on PATH).
#
#SBATCH --job-name=tavrend-study
#SBATCH --array=0-99
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --requeue
#SBATCH --output=shard-%a.log
set -euo pipefail

layout=${LAYOUT:-turtle}
deals=${DEALS:-10000000}
seed=${SEED:-2026}
work_limit=${WORK_LIMIT:-0}
tavrend=${TAVREND:-tavrend}

i=$SLURM_ARRAY_TASK_ID
k=$SLURM_ARRAY_TASK_COUNT
if [ "$SLURM_ARRAY_TASK_MIN" -ne 0 ] || [ "$SLURM_ARRAY_TASK_MAX" -ne $((k - 1)) ]; then
    echo "study.sbatch: the array must be 0-$((k - 1)) (one task a shard)," \
         "not $SLURM_ARRAY_TASK_MIN-$SLURM_ARRAY_TASK_MAX" >&2
    exit 2
fi

study=("$layout" --deals "$deals" --seed "$seed" --work-limit "$work_limit" --shard "$i/$k"
       --jobs "${SLURM_CPUS_PER_TASK:-1}")
out=shard-$i.jsonl
if [ -s "$out" ]; then
    "$tavrend" stats "${study[@]}" --resume "$out"
else
    "$tavrend" stats "${study[@]}" >"$out"
fi
