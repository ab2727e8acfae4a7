# stats with a fixed seed: the same summary on one thread and on several,
# JSON lines of the documented shape, and a summary that the deal lines bear
# out (counts, Wilson interval, percentiles, slowest seeds).
. "$(dirname "$0")/lib.sh"

# A work limit small enough that some deals stop: all three outcomes show.
study=(turtle --deals 100 --seed 1 --work-limit 2000)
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
head -n 1 one.jsonl | grep -q '^{"type":"study",.*"layout":"turtle",.*"seed":1,"deals":100,"shard":0,"shards":1,"work_limit":2000,' ||
    fail "header: $(head -n 1 one.jsonl)"
tail -n 1 one.jsonl | grep -q '^{"type":"summary",' || fail "no summary line last"
# How it was made: the build, the search, the layout's name and title.
for line in 1 '$'; do
    sed -n "${line}p" one.jsonl | grep -q '"version":"[0-9.]*","commit":"[^"]\+","signatures":{"classic":[0-9]*,"strong":[0-9]*,"auto":[0-9]*},"search":"auto","layout":"turtle","name":"kmahjongg_default","title":"Default",' ||
        fail "no provenance in line $line: $(sed -n "${line}p" one.jsonl)"
done
"$tavrend" stats turtle --deals 2 --search classic --json | sed -n 1p | grep -q '"search":"classic"' || fail "the search is not recorded"
grep -q '^built          tavrend [0-9.]*, commit [^ ]*, bench signatures classic [0-9]*, strong [0-9]*, auto [0-9]*$' one.txt ||
    fail "no build line in the text summary"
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

# With deals stopped, the bounds that hold whatever they are: cleared/N to
# (cleared + stopped)/N, the low end of the first's Wilson interval to the
# high end of the second's, computed here on their own; and the biased
# fraction over the decided deals named as such.
wilson() {  # k n: low high
    awk -v k="$1" -v n="$2" 'BEGIN { p = k / n; z = 1.959963984540054; z2 = z * z
        m = (p + z2 / (2 * n)) / (1 + z2 / n); h = z / (1 + z2 / n) * sqrt(p * (1 - p) / n + z2 / (4 * n * n))
        lo = k == 0 ? 0 : m - h; hi = k == n ? 1 : m + h; printf "%.4f %.4f", lo, hi }'
}
c=$(field cleared one.txt)
i=$(grep -E '^not clearable' one.txt | awk '{ print $3 }')
st=$(field stopped one.txt)
read -r lo _ <<<"$(wilson "$c" 100)"
read -r _ hi <<<"$(wilson $((c + st)) 100)"
want=$(awk -v c="$c" -v s="$st" -v lo="$lo" -v hi="$hi" 'BEGIN {
    printf "solvable       %.4f to %.4f, whatever the %d stopped deals are (95%%: %s to %s)", c / 100, (c + s) / 100, s, lo, hi }')
grep -qF "$want" one.txt || fail "solvable line: $(grep solvable one.txt), wanted $want"
grep -qE "^ +[0-9.]+ of the decided deals alone \($c cleared of $((c + i))\): biased" one.txt ||
    fail "no biased fraction over the decided deals: $(cat one.txt)"
grep -q '"fraction_bounds":\[0\.'"$((c))"',0\.'"$((c + st))"'\]' <(tail -n 1 one.jsonl) ||
    fail "JSON fraction_bounds: $(tail -n 1 one.jsonl)"
"$tavrend" stats "${study[@]}" >/dev/null 2>warn.txt
grep -q "warning: $st of 100 deals stopped at the limit; .* the fraction over the decided deals alone is biased" warn.txt ||
    fail "no warning on standard error: $(cat warn.txt)"

# Without a limit every deal is decided, and the fraction is plain.
"$tavrend" stats turtle --deals 40 --seed 1 >plain.txt 2>warn.txt
c=$(field cleared plain.txt)
read -r lo hi <<<"$(wilson "$c" 40)"
grep -qF "$(printf 'solvable       %.4f (95%% Wilson interval %s to %s; %d cleared of 40 deals)' "$(awk -v c="$c" 'BEGIN { print c / 40 }')" "$lo" "$hi" "$c")" plain.txt ||
    fail "plain solvable line: $(grep solvable plain.txt)"
[ ! -s warn.txt ] || fail "a warning without a limit: $(cat warn.txt)"

# The bounds hold the answer without limits for the same deals, whatever
# the limit: 3000 stops some deals, 1 stops them all.
"$tavrend" stats turtle --deals 300 --seed 3 --json | tail -n 1 >unlimited.json
exact=$(grep -o '"solvable":{"fraction":[0-9.e-]*' unlimited.json | cut -d: -f3)
for limit in 3000 1; do
    "$tavrend" stats turtle --deals 300 --seed 3 --work-limit "$limit" --json 2>/dev/null | tail -n 1 >limited.json
    read -r blo bhi ilo ihi < <(sed -E 's/.*"fraction_bounds":\[([^],]*),([^]]*)\],"bounds_interval":\[([^],]*),([^]]*)\].*/\1 \2 \3 \4/' limited.json)
    awk -v e="$exact" -v a="$blo" -v b="$bhi" -v c="$ilo" -v d="$ihi" 'BEGIN { exit !(c <= a && a <= e && e <= b && b <= d) }' ||
        fail "work limit $limit: $exact is not within the bounds $blo .. $bhi inside $ilo .. $ihi"
done
# Work limit 1 decides next to nothing: the decided deals alone would say 0.
[ "$blo" = 0.0 ] && [ "$ilo" = 0.0 ] || fail "work limit 1: the low bound is $blo, not 0"
"$tavrend" stats turtle --deals 300 --seed 3 --work-limit 1 2>/dev/null >limited.txt
grep -qE '^ +0\.0000 of the decided deals alone \(0 cleared of [0-9]+\): biased' limited.txt ||
    fail "work limit 1: $(grep -A1 solvable limited.txt)"

# Percentiles by nearest rank over bins 2^(1/32) wide: within 1.1% of the
# exact value; the max exact.
summary=$(tail -n 1 one.jsonl)
grep -o '"seconds":[-0-9.e]*}$' one.jsonl | sed -E 's/"seconds":(.*)}/\1/' | sort -g >times.txt
for p in median:50 p90:90 p99:99 max:100; do
    rank=$(( (${p#*:} * 100 + 99) / 100 ))
    exact=$(sed -n "${rank}p" times.txt)
    got=$(grep -o "\"${p%%:*}\":[-0-9.e]*" <<<"$summary" | cut -d: -f2)
    awk -v e="$exact" -v g="$got" -v p="${p%%:*}" 'BEGIN { tol = p == "max" ? 0 : 0.011 * e; d = e - g
        exit !(d <= tol && -d <= tol) }' || fail "${p%%:*} is $got, not within 1.1% of $exact"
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
"$tavrend" stats turtle --deals 43 --seed 1 --work-limit 2000 --json | grep '"deal":42,' | untimedjson >again.txt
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

# The progress bar, on a terminal, fits its width: a bar where there is
# room for one, the counts alone where there is not.
if command -v script >/dev/null; then
    for cols in 40 100; do
        script -qec "stty cols $cols; '$tavrend' stats turtle --deals 400 --jobs 2 >/dev/null" /dev/null >tty.txt
        widest=$(tr '\r' '\n' <tty.txt | sed 's/\x1b\[K//g' | awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }')
        [ "$widest" -gt 0 ] && [ "$widest" -lt "$cols" ] || fail "at $cols columns the progress line is $widest wide"
        tr '\r' '\n' <tty.txt | grep -q '400/400 deals' || fail "no last progress line at $cols columns"
    done
    tr '\r' '\n' <tty.txt | grep -q '^\[=*' || fail "no bar at 100 columns"
fi

# Usage errors.
expect_error "--deals" "$tavrend" stats turtle
expect_error 'no subcommand "stas"; did you mean stats?' "$tavrend" stas turtle --deals 5
expect_error "at least 1" "$tavrend" stats turtle --deals 0
expect_error "no-such-layout" "$tavrend" stats no-such-layout --deals 5
expect_error "--shard" "$tavrend" stats turtle --deals 5 --shard 4/4
expect_error "--shard" "$tavrend" stats turtle --deals 5 --shard two
expect_error "--shard 0/0: K must be at least 1" "$tavrend" stats turtle --deals 5 --shard 0/0
for jobs in abc 0 -1 4097 1.5; do
    expect_error "expected a number of threads, 1 to 4096, not \"$jobs\"" "$tavrend" stats turtle --deals 5 --jobs "$jobs"
done
echo "stats.jobs: ok"
