# The Slurm example on a real Slurm: a one-node cluster (munge, slurmctld
# and slurmd from Debian, proctrack/linuxproc, no cgroups) started here;
# examples/study.sbatch submitted as a job array with the README's commands;
# one task killed by a requeue while it writes and resumed when it runs
# again; the merge, a job of its own after the array, equals one unsharded
# run apart from the timings.
. "$(dirname "$0")/lib.sh"
need munged munge slurmctld slurmd sbatch squeue scontrol python3

# munge: its own key and socket here.
mkdir -m 700 munge
dd if=/dev/urandom of=munge/munge.key bs=1024 count=1 status=none
chmod 400 munge/munge.key
chmod 755 munge  # the socket must be reachable by every user
pidfiles+=("$work/munge/munged.pid")
munged --force --key-file="$work/munge/munge.key" --socket="$work/munge/socket" \
    --pid-file="$work/munge/munged.pid" --log-file="$work/munge/munged.log" --seed-file="$work/munge/seed" ||
    fail "munged does not start: $(cat munge/munged.log 2>/dev/null)"
echo probe | munge -S "$work/munge/socket" | unmunge -S "$work/munge/socket" >/dev/null ||
    fail "munge does not work: $(cat munge/munged.log)"

# Slurm: one node of up to 4 CPUs, on spare ports, everything in $work.
cpus=$(nproc)
[ "$cpus" -le 4 ] || cpus=4
user=$(id -un)
mkdir state spool
cat >slurm.conf <<CONF
ClusterName=tavrend
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$(spare_port)
SlurmdPort=$(spare_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
NodeName=tavrend1 NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=studies Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
pidfiles+=("$work/slurmd.pid" "$work/slurmctld.pid")
slurmctld -f "$SLURM_CONF" -c || fail "slurmctld does not start: $(tail -n 20 slurmctld.log)"
slurmd -f "$SLURM_CONF" -N tavrend1 || fail "slurmd does not start: $(tail -n 20 slurmd.log)"
for _ in $(seq 100); do
    sinfo -h -o %T 2>/dev/null | grep -q idle && break
    sleep 0.2
done
sinfo -h -o %T | grep -q idle || fail "the node is not idle: $(sinfo 2>&1); $(tail -n 20 slurmd.log)"

# waitfor SECONDS COMMAND...: until the command succeeds.
waitfor() {
    local end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.2
    done
}
gone() { [ -z "$(squeue -h -j "$1" 2>/dev/null)" ]; }
lines() { [ -f "$1" ] && [ "$(grep -c '' "$1")" -ge "$2" ]; }
pending() { squeue -h -j "$1" -o %T | grep -q PENDING; }

# The README's commands, with a small study: four tasks of one CPU.
mkdir study && cd study
cp "$source_dir/examples/study.sbatch" .
job=$(sbatch --parsable --array=0-3 --cpus-per-task=1 --export=ALL,DEALS=6000,SEED=5,WORK_LIMIT=20000 study.sbatch)
job=${job%%;*}
sbatch --parsable --dependency=afterok:$job --wrap 'tavrend merge shard-*.jsonl >study.txt' >merge.id

# Task 1 is requeued (killed, then run again) once it has written some deals.
waitfor 120 lines shard-1.jsonl 30 || fail "task 1 wrote nothing: $(squeue 2>&1); $(cat shard-1.log 2>/dev/null)"
scontrol requeue "${job}_1" || fail "the requeue of task 1 was refused"
waitfor 30 pending "${job}_1" || fail "task 1 is not pending after the requeue: $(squeue -j "$job" 2>&1)"
tail -n 1 shard-1.jsonl | grep -q '"type":"summary"' && fail "task 1 had finished before it was killed"
scontrol update jobid="${job}_1" StartTime=now  # a requeued job waits a while otherwise
waitfor 240 gone "$job" || fail "the array did not end: $(squeue 2>&1)"
waitfor 60 gone "$(cat merge.id)" || fail "the merge job did not end: $(squeue 2>&1)"

grep -q "Restarts=1" <(scontrol show job "${job}_1") || fail "task 1 was not restarted: $(scontrol show job "${job}_1")"
grep -qE "resuming shard-1.jsonl: [1-9][0-9]* deals there" shard-1.log ||
    fail "the requeued task did not resume its shard: $(cat shard-1.log)"
[ -s study.txt ] || fail "the merge job wrote nothing: $(cat slurm-"$(cat merge.id)".out 2>/dev/null)"
tavrend stats turtle --deals 6000 --seed 5 --work-limit 20000 >whole.txt 2>/dev/null
diff <(untimed whole.txt) <(untimed study.txt) || fail "the merged shards of the Slurm array differ from one run"
echo "engines.slurm: ok ($(grep -E '^solvable' study.txt | head -n 1))"
