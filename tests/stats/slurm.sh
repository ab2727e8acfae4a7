# The Slurm example (examples/study.sbatch) run as Slurm would run its array
# tasks, with the environment Slurm sets: its shards merge into what one run
# gives, and a task run again after a kill finishes its shard.
. "$(dirname "$0")/lib.sh"
script=$source_dir/examples/study.sbatch

task() {
    SLURM_ARRAY_TASK_ID=$1 SLURM_ARRAY_TASK_COUNT=4 SLURM_ARRAY_TASK_MIN=0 SLURM_ARRAY_TASK_MAX=3 \
        SLURM_CPUS_PER_TASK=2 DEALS=80 SEED=13 WORK_LIMIT=2000 TAVREND=$tavrend bash "$script"
}
for i in 0 1 2 3; do task $i; done
head -c 900 shard-2.jsonl >cut.jsonl && mv cut.jsonl shard-2.jsonl   # the task was killed ...
task 2 2>err.txt                                         # ... and requeued
grep -q "resuming shard-2.jsonl" err.txt || fail "the requeued task did not resume: $(cat err.txt)"
task 3 2>err.txt                                         # a task run again after it ended
grep -q "is complete" err.txt || fail "the task run again did not see its shard complete"

"$tavrend" merge shard-*.jsonl >merged.txt
"$tavrend" stats turtle --deals 80 --seed 13 --work-limit 2000 >whole.txt
diff <(untimed whole.txt) <(untimed merged.txt) || fail "the Slurm shards merged differ from one run"

rc=0
SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_COUNT=4 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=4 \
    TAVREND=$tavrend bash "$script" 2>err.txt || rc=$?
[ "$rc" -eq 2 ] && grep -q "the array must be 0-3" err.txt || fail "an array 1-4 was not refused"
echo "stats.slurm: ok"
