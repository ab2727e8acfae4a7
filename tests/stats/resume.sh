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

# A whole file is left alone when the options given are its study's; any
# option that contradicts it is refused, finished file or not.
cp s1.jsonl done.jsonl
"$tavrend" stats "${study[@]}" --shard 1/3 --resume done.jsonl 2>err.txt
grep -q "done.jsonl is complete (20 deals) and of this study" err.txt || fail "no word that done.jsonl is complete"
cmp s1.jsonl done.jsonl || fail "resume changed a complete file"
expect_error "done.jsonl is a study with seed 5" "$tavrend" stats turtle --resume done.jsonl --seed 7
expect_error "done.jsonl is a study with 60 deals" "$tavrend" stats turtle --resume done.jsonl --deals 6
expect_error "done.jsonl is a study with work limit 2000" "$tavrend" stats turtle --resume done.jsonl --work-limit 0
expect_error "done.jsonl is a study with time limit 0 s" "$tavrend" stats turtle --resume done.jsonl --time-limit 5
expect_error "done.jsonl is a study with shard 1/3" "$tavrend" stats turtle --resume done.jsonl --shard 1/4
expect_error "done.jsonl is a study with search auto" "$tavrend" stats turtle --resume done.jsonl --search classic
expect_error "done.jsonl is a study with rule standard" "$tavrend" stats turtle --resume done.jsonl --rule overlap
expect_error "done.jsonl is a study with no --min-left" "$tavrend" stats turtle --resume done.jsonl --min-left
sed -E 's/"auto":[0-9]+/"auto":1/' done.jsonl >other.jsonl
expect_error "other.jsonl was made by a build whose search behaves otherwise (the auto search's bench signature 1 (commit" \
    "$tavrend" stats --resume other.jsonl
expect_error "no standard layout or file called no-such-layout" "$tavrend" stats no-such-layout --resume done.jsonl
cmp s1.jsonl done.jsonl || fail "a refused resume changed a complete file"
head -n 3 s1.jsonl >part.jsonl
expect_error "part.jsonl is a study with seed 5" "$tavrend" stats turtle --resume part.jsonl --seed 6
expect_error "part.jsonl is a study with 60 deals (a study grows" "$tavrend" stats turtle --resume part.jsonl --deals 59
expect_error "part.jsonl is a study with shard 1/3" "$tavrend" stats turtle --resume part.jsonl --shard 0/3
printf '0 0 0\n0 2 0\n0 4 0\n0 6 0\n' >row.txt
expect_error "part.jsonl is a study of another layout than row.txt" "$tavrend" stats row.txt --resume part.jsonl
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
# One writer a file: a resume refuses a file that a run still writes, or
# that another resume is finishing.
"$tavrend" stats "${long[@]}" --jobs 1 >busy.jsonl &
pid=$!
for _ in $(seq 200); do [ -s busy.jsonl ] && break; sleep 0.02; done
expect_error "busy.jsonl is being written by another tavrend stats (it is locked)" "$tavrend" stats --resume busy.jsonl
wait "$pid"
head -n 20 busy.jsonl >cut.jsonl
"$tavrend" stats --resume cut.jsonl --jobs 1 2>first.txt &
pid=$!
for _ in $(seq 200); do grep -q resuming first.txt && break; sleep 0.02; done
expect_error "cut.jsonl is being written by another tavrend stats (it is locked)" "$tavrend" stats --resume cut.jsonl
wait "$pid" || fail "the first resume failed: $(cat first.txt)"
diff <(untimedjson unkilled.jsonl) <(untimedjson cut.jsonl) || fail "the file resumed once, under a lock, differs from a whole run"
echo "stats.resume: ok"
