# A study grows: --resume FILE --deals M takes a study of N deals to M
# without solving deals 0 .. N-1 again, and the file becomes what an M-deal
# run writes; grown shards merge into what one M-deal run prints.  A resume
# runs on the jobs its file records, and --progress reports off a terminal.
. "$(dirname "$0")/lib.sh"

study=(turtle --seed 4 --work-limit 3000 --min-left --jobs 2)
"$tavrend" stats "${study[@]}" --deals 30 --json >grown.jsonl 2>/dev/null
"$tavrend" stats "${study[@]}" --deals 70 --json >whole.jsonl 2>/dev/null
cp grown.jsonl before.jsonl
"$tavrend" stats --resume grown.jsonl --deals 70 2>err.txt || { cat err.txt; fail "the study does not grow"; }
grep -q "growing grown.jsonl: 30 deals there, 40 to run on 2 threads" err.txt || fail "resume: $(cat err.txt)"
diff <(untimedjson whole.jsonl) <(untimedjson grown.jsonl) || fail "the grown file differs from a 70-deal run"
# Deals 0 .. 29 are the lines that were there, timings and all: not solved again.
cmp <(sed -n '2,31p' before.jsonl) <(sed -n '2,31p' grown.jsonl) || fail "growing solved the first deals again"
"$tavrend" stats --resume grown.jsonl --deals 70 2>err.txt
grep -q "is complete (70 deals)" err.txt || fail "a grown file is not complete: $(cat err.txt)"

# Shards, one of them cut short before it grows; and a file cut short.
for i in 0 1 2; do
    "$tavrend" stats "${study[@]}" --deals 30 --shard $i/3 >g$i.jsonl 2>/dev/null
    "$tavrend" stats "${study[@]}" --deals 70 --shard $i/3 >w$i.jsonl 2>/dev/null
done
head -n 4 g1.jsonl >cut.jsonl && mv cut.jsonl g1.jsonl
for i in 0 1 2; do "$tavrend" stats --resume g$i.jsonl --deals 70 2>/dev/null || fail "shard $i does not grow"; done
for i in 0 1 2; do diff <(untimedjson w$i.jsonl) <(untimedjson g$i.jsonl) || fail "grown shard $i differs"; done
"$tavrend" merge g0.jsonl g1.jsonl g2.jsonl >merged.txt 2>/dev/null
"$tavrend" stats "${study[@]}" --deals 70 >one.txt 2>/dev/null
diff <(untimed one.txt) <(untimed merged.txt) || fail "the grown shards merge otherwise than one 70-deal run"

# Told otherwise, a resume takes the jobs given; --progress writes lines
# off a terminal, and ends with the time the run took.
head -n 10 whole.jsonl >part.jsonl
"$tavrend" stats --resume part.jsonl --jobs 3 --progress 2>err.txt
grep -q "resuming part.jsonl: 9 deals there, 61 to run on 3 threads" err.txt || fail "resume --jobs 3: $(cat err.txt)"
grep -q '^tavrend: 61/61 deals .* took ' err.txt || fail "no progress line off a terminal: $(cat err.txt)"
"$tavrend" stats turtle --deals 5 2>err.txt >/dev/null
! grep -q 'deals .* took' err.txt || fail "progress off a terminal without --progress"
echo "stats.grow: ok"
