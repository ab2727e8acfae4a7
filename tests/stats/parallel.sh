# Four shards run through GNU Parallel on this machine and merged give what
# one unsharded run gives, line for line apart from the timings, whether the
# shards come as files or one after the other on standard input.
. "$(dirname "$0")/lib.sh"
command -v parallel >/dev/null || { echo "GNU Parallel is not installed"; exit 77; }

study=(turtle --deals 120 --seed 11 --work-limit 2000)
"$tavrend" stats "${study[@]}" >whole.txt
"$tavrend" stats "${study[@]}" --json >whole.jsonl

# As the README runs a study, with ":" (this machine, no ssh) for the hosts.
parallel --will-cite --sshlogin 2/: --results 'shard-{}-of-4.jsonl' \
    "$tavrend" stats "${study[@]}" --jobs 2 --shard {}/4 ::: 0 1 2 3
for i in 0 1 2 3; do
    head -n 1 "shard-$i-of-4.jsonl" | grep -q "\"shard\":$i,\"shards\":4," || fail "shard-$i-of-4.jsonl: no header of shard $i/4"
done

"$tavrend" merge shard-{0,1,2,3}-of-4.jsonl >merged.txt
diff <(untimed whole.txt) <(untimed merged.txt) || fail "merged text summary differs from the unsharded one"
"$tavrend" merge --json shard-*-of-4.jsonl >merged.json
diff <(tail -n 1 whole.jsonl | untimedjson) <(untimedjson merged.json) || fail "merged JSON summary differs"
cat shard-3-of-4.jsonl shard-1-of-4.jsonl shard-0-of-4.jsonl shard-2-of-4.jsonl | "$tavrend" merge - >stdin.txt
cmp merged.txt stdin.txt || fail "merge - of the shards in another order differs from merge of the files"
cat shard-2-of-4.jsonl shard-0-of-4.jsonl shard-3-of-4.jsonl shard-1-of-4.jsonl | "$tavrend" merge --json - >stdin.json
cmp merged.json stdin.json || fail "the merged JSON summary, timings too, depends on the order of the shards"

# Deal by deal, too: every shard holds the unsharded run's deals.
diff <(grep '^{"type":"deal"' whole.jsonl | untimedjson) \
     <(cat shard-*-of-4.jsonl | grep '^{"type":"deal"' | sort -t: -k3,3n | untimedjson) ||
    fail "the shards' deals differ from the unsharded run's"

# A merge of one unsharded file gives back its own summary exactly.
"$tavrend" merge --json whole.jsonl >again.json
diff <(tail -n 1 whole.jsonl) again.json || fail "merge of an unsharded run changes its summary"
echo "stats.parallel: ok"
