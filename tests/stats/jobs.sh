# stats with a fixed seed: the same summary on one thread and on several,
# JSON lines of the documented shape, and a summary that the deal lines bear
# out (counts, Wilson interval, percentiles, slowest seeds).
. "$(dirname "$0")/lib.sh"

# A work limit small enough that some deals stop: all three outcomes show.
study=(turtle --deals 100 --seed 7 --work-limit 2000)
"$tavrend" stats "${study[@]}" --jobs 1 >one.txt
"$tavrend" stats "${study[@]}" --jobs 5 >five.txt
"$tavrend" stats "${study[@]}" >all.txt
diff <(untimed one.txt) <(untimed five.txt) || fail "--jobs 1 and --jobs 5 differ"
diff <(untimed one.txt) <(untimed all.txt) || fail "--jobs 1 and all cores differ"
for outcome in cleared "not clearable" stopped; do
    grep -qE "^$outcome +[1-9]" one.txt || { cat one.txt; fail "no deal $outcome: the test shows less than it should"; }
done

"$tavrend" stats "${study[@]}" --jobs 1 --json >one.jsonl
"$tavrend" stats "${study[@]}" --jobs 3 --json >three.jsonl
diff <(untimedjson one.jsonl) <(untimedjson three.jsonl) || fail "JSON lines differ between --jobs 1 and 3"

# Shape: a header, the deals in order, a summary.
[ "$(wc -l <one.jsonl)" -eq 102 ] || fail "not 1 + 100 + 1 lines"
head -n 1 one.jsonl | grep -q '^{"type":"study",.*"layout":"turtle",.*"seed":7,"deals":100,"shard":0,"shards":1,"work_limit":2000,' ||
    fail "header: $(head -n 1 one.jsonl)"
tail -n 1 one.jsonl | grep -q '^{"type":"summary",' || fail "no summary line last"
deals=$(grep -c '^{"type":"deal","deal":[0-9]*,"seed":[0-9]*,"result":"[a-z ]*","status":"[a-z]*","stop":"[a-z]*","left":-\{0,1\}[0-9]*,"evaluations":[0-9]*,"playouts":[0-9]*,"nodes":[0-9]*,"seconds":[-0-9.e]*}$' one.jsonl)
[ "$deals" -eq 100 ] || fail "only $deals deal lines of the documented shape"
diff <(grep -o '^{"type":"deal","deal":[0-9]*' one.jsonl | cut -d: -f3) <(seq 0 99) || fail "deal lines not in deal order"

# The text summary counts what the deal lines say.
for pair in cleared:cleared "not clearable":"not clearable" stopped:stopped; do
    name=${pair%%:*} result=${pair#*:}
    want=$(grep '^{"type":"deal"' one.jsonl | grep -c "\"result\":\"$result\"" || true)
    got=$(grep -E "^$name +[0-9]" one.txt | grep -oE '[0-9]+$')
    [ "$got" = "$want" ] || fail "$name: summary says $got, deal lines $want"
done

# The Wilson interval, computed here on its own.
c=$(field cleared one.txt)
i=$(grep -E '^not clearable' one.txt | awk '{ print $3 }')
want=$(awk -v c="$c" -v i="$i" 'BEGIN {
    n = c + i; p = c / n; z = 1.959963984540054; z2 = z * z
    m = (p + z2 / (2 * n)) / (1 + z2 / n); h = z / (1 + z2 / n) * sqrt(p * (1 - p) / n + z2 / (4 * n * n))
    printf "%.4f (95%% Wilson interval %.4f to %.4f; %d of %d decided deals)", p, m - h, m + h, c, n }')
grep -qF "solvable       $want" one.txt || fail "solvable line: $(grep solvable one.txt), wanted $want"

# Percentiles by nearest rank and the slowest seeds, from the deal lines.
summary=$(tail -n 1 one.jsonl)
grep -o '"seconds":[-0-9.e]*}$' one.jsonl | sed -E 's/"seconds":(.*)}/\1/' | sort -g >times.txt
for p in median:50 p90:90 p99:99 max:100; do
    rank=$(( (${p#*:} * 100 + 99) / 100 ))
    want=$(sed -n "${rank}p" times.txt)
    grep -q "\"${p%%:*}\":${want}[,}]" <<<"$summary" || fail "${p%%:*} is not $want: $summary"
done
grep '"type":"deal"' one.jsonl |
    sed -E 's/.*"deal":([0-9]+),.*"evaluations":([0-9]+),"playouts":([0-9]+),.*/\1 \2 \3/' |
    awk '{ print $2 + $3, $1 }' | sort -k1,1nr -k2,2n | sed -n '1,5p' | awk '{ print $2 }' >slowest.want
echo "$summary" | grep -o '{"deal":[0-9]*' | cut -d: -f2 >slowest.got
diff slowest.want slowest.got || fail "slowest seeds are not those with the most work"

# A deal is repeated on its own from the seed its line names: in a shorter
# study, and by the tool's deal and solve (a deal that stopped and one that
# cleared).
line=$(grep '"deal":42,' one.jsonl)
"$tavrend" stats turtle --deals 43 --seed 7 --work-limit 2000 --json | grep '"deal":42,' | untimedjson >again.txt
[ "$(echo "$line" | untimedjson)" = "$(cat again.txt)" ] || fail "deal 42 differs in a study of 43 deals"
for result in stopped cleared; do
    line=$(grep -m 1 "^{\"type\":\"deal\",.*\"result\":\"$result\"" one.jsonl)
    seed=$(echo "$line" | sed -E 's/.*"seed":([0-9]+),.*/\1/')
    "$tavrend" deal turtle --seed "$seed" 2>/dev/null | "$tavrend" solve --seed "$seed" --work-limit 2000 --json - >solo.json || true
    for key in evaluations playouts nodes; do
        [ "$(grep -o "\"$key\":[0-9]*" solo.json)" = "$(echo "$line" | grep -o "\"$key\":[0-9]*")" ] ||
            fail "deal $seed solved on its own differs in $key: $line"
    done
done

# Usage errors.
expect_error "--deals" "$tavrend" stats turtle
expect_error "at least 1" "$tavrend" stats turtle --deals 0
expect_error "no-such-layout" "$tavrend" stats no-such-layout --deals 5
expect_error "--shard" "$tavrend" stats turtle --deals 5 --shard 4/4
expect_error "--shard" "$tavrend" stats turtle --deals 5 --shard two
echo "stats.jobs: ok"
