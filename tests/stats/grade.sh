# stats --grade shards and merges as the study does: the grade lines of the
# shards add up to the grade of one run; a shard without its grade line is
# truncated, --resume grades it, and shards with and without --grade do not
# merge.
. "$(dirname "$0")/lib.sh"

study=(turtle --deals 18 --seed 6 --grade --jobs 4)
"$tavrend" stats "${study[@]}" --json >whole.jsonl
"$tavrend" stats "${study[@]}" >whole.txt
for i in 0 1 2; do "$tavrend" stats "${study[@]}" --shard $i/3 >s$i.jsonl; done
tail -n 1 s0.jsonl | grep -q '^{"type":"grade","deals":6,' || fail "shard 0 ends in no grade line of its 6 deals"
ungraded() { sed -E 's/"seconds_(mean|nanos)":[-0-9.eE+]+/"seconds":T/g' "$@"; }
"$tavrend" merge --json s0.jsonl s1.jsonl s2.jsonl | tail -n 1 >merged.json
diff <(tail -n 1 whole.jsonl | ungraded) <(ungraded merged.json) || fail "the shards' grades merge otherwise than one run's"
"$tavrend" merge s0.jsonl s1.jsonl s2.jsonl >merged.txt
diff <(untimed whole.txt) <(untimed merged.txt) || fail "the text of the merged grades differs from one run's"

# Killed while grading: the summary is there, the grade line not.
head -n -1 s1.jsonl >cut.jsonl
expect_error "cut.jsonl is truncated: shard 1/3 has no grade line; finish it with: tavrend stats --resume cut.jsonl" \
    "$tavrend" merge s0.jsonl cut.jsonl s2.jsonl
"$tavrend" stats --resume cut.jsonl 2>err.txt || fail "resume does not grade: $(cat err.txt)"
diff <(ungraded s1.jsonl | untimedjson) <(ungraded cut.jsonl | untimedjson) || fail "the resumed grade differs"
"$tavrend" stats turtle --deals 18 --seed 6 --shard 1/3 >plain.jsonl
expect_error "plain.jsonl does not fit s0.jsonl: no --grade, not --grade" "$tavrend" merge s0.jsonl plain.jsonl s2.jsonl
expect_error "plain.jsonl is a study with no --grade" "$tavrend" stats --resume plain.jsonl --grade
# A graded study grows, graded anew.
"$tavrend" stats --resume s0.jsonl --deals 21 2>/dev/null
"$tavrend" stats turtle --deals 21 --seed 6 --grade --jobs 4 --shard 0/3 >g0.jsonl
diff <(ungraded g0.jsonl | untimedjson) <(ungraded s0.jsonl | untimedjson) || fail "a grown graded shard differs"
echo "stats.grade: ok"
