# A shard cut short, by a kill or at any byte, is reported as truncated by
# merge; stats --resume finishes it without redoing the deals it holds, and
# the file then equals an uninterrupted run apart from the timings.
. "$(dirname "$0")/lib.sh"

study=(turtle --deals 60 --seed 5 --work-limit 2000)
for i in 0 1 2; do "$tavrend" stats "${study[@]}" --shard $i/3 >s$i.jsonl; done
"$tavrend" merge s0.jsonl s1.jsonl s2.jsonl >whole.txt
size=$(wc -c <s1.jsonl)
lines=$(wc -l <s1.jsonl)

# Cut after the header, in the middle of a deal line, before the summary,
# in the middle of the summary.
for cut in "-n 1" "-c $((size / 2))" "-n $((lines - 1))" "-c $((size - 10))"; do
    head $cut s1.jsonl >part.jsonl
    # The whole lines written before the cut, which must stay as they are.
    head -n "$(grep -c '' part.jsonl)" part.jsonl | sed '$ { /}$/!d }' >kept.jsonl
    expect_error "part.jsonl is truncated" "$tavrend" merge s0.jsonl part.jsonl s2.jsonl
    "$tavrend" stats --resume part.jsonl --jobs 2 2>err.txt || { cat err.txt; fail "resume after head $cut"; }
    cmp -s kept.jsonl <(head -c "$(wc -c <kept.jsonl)" part.jsonl) || fail "head $cut: resume rewrote deals already there"
    diff <(untimedjson s1.jsonl) <(untimedjson part.jsonl) || fail "head $cut: resumed file differs from a whole run"
    "$tavrend" merge s0.jsonl part.jsonl s2.jsonl >merged.txt
    diff <(untimed whole.txt) <(untimed merged.txt) || fail "head $cut: merge differs"
done

# A whole file is left alone; a resume that contradicts the file is refused.
cp s1.jsonl done.jsonl
"$tavrend" stats --resume done.jsonl 2>err.txt
grep -q "is complete" err.txt || fail "no word that done.jsonl is complete"
cmp s1.jsonl done.jsonl || fail "resume changed a complete file"
head -n 3 s1.jsonl >part.jsonl
expect_error "part.jsonl is a study with seed 5" "$tavrend" stats turtle --resume part.jsonl --seed 6
expect_error "part.jsonl is a study with 60 deals" "$tavrend" stats turtle --resume part.jsonl --deals 61
expect_error "part.jsonl is a study with shard 1/3" "$tavrend" stats turtle --resume part.jsonl --shard 0/3
printf '0 0 0\n0 2 0\n0 4 0\n0 6 0\n' >row.txt
expect_error "row.txt is not the layout of the study in part.jsonl" "$tavrend" stats row.txt --resume part.jsonl
cat s0.jsonl part.jsonl >two.jsonl
expect_error "two.jsonl holds 2 shards" "$tavrend" stats --resume two.jsonl
expect_error "cannot open nothere.jsonl" "$tavrend" stats --resume nothere.jsonl
cmp part.jsonl <(head -n 3 s1.jsonl) || fail "a refused resume changed the file"

# A real kill: a run of a few seconds killed once it has written some deals.
long=(turtle --deals 1000 --seed 9 --work-limit 2000 --shard 0/1)
"$tavrend" stats "${long[@]}" --jobs 1 >killed.jsonl &
pid=$!
for _ in $(seq 200); do
    [ "$(grep -c '' killed.jsonl)" -ge 30 ] && break
    sleep 0.02
done
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
if tail -n 1 killed.jsonl | grep -q '"type":"summary"'; then
    echo "the run ended before the kill; nothing cut to resume"
else
    expect_error "killed.jsonl is truncated" "$tavrend" merge killed.jsonl
    "$tavrend" stats --resume killed.jsonl 2>err.txt || { cat err.txt; fail "resume of the killed run"; }
fi
"$tavrend" stats "${long[@]}" >unkilled.jsonl
diff <(untimedjson unkilled.jsonl) <(untimedjson killed.jsonl) || fail "the resumed killed run differs from a whole run"
echo "stats.resume: ok"
