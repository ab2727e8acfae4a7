# --min-left: every deal that cannot be cleared carries the fewest tiles any
# order of play leaves, as the library's own minimisation (bounds 0 N)
# proves it, or under a limit the fewest found, marked not proven; the
# distribution in the summary is what the deal lines say, and a merge of
# shards gives the same.
. "$(dirname "$0")/lib.sh"

"$tavrend" stats turtle --deals 200 --seed 1 --min-left --json >exact.jsonl
grep '"type":"deal"' exact.jsonl >deals.txt
grep -c '"min_left"' deals.txt >n.txt
[ "$(cat n.txt)" = "$(grep -c '"result":"not clearable"' deals.txt)" ] || fail "not every deal not clearable has min_left"
! grep '"result":"cleared"' deals.txt | grep -q min_left || fail "a cleared deal has min_left"
! grep -q '"min_left_proven":false' deals.txt || fail "without a limit a minimum is not proven"
# Two of them against the tool's own deal | solve --bounds 0 144.
grep '"result":"not clearable"' deals.txt | head -n 2 | while read -r line; do
    seed=$(sed -E 's/.*"seed":([0-9]+),.*/\1/' <<<"$line")
    want=$(sed -E 's/.*"min_left":([0-9]+),.*/\1/' <<<"$line")
    got=$("$tavrend" deal turtle --seed "$seed" | "$tavrend" solve --seed "$seed" --bounds 0 144 --json - |
          grep -o '"left":[0-9]*' | cut -d: -f2)
    [ "$got" = "$want" ] || fail "seed $seed: min_left $want, solve --bounds 0 144 leaves $got"
done
# The summary's counts are the deal lines'.
want=$(grep -o '"min_left":[0-9]*' deals.txt | cut -d: -f2 | sort -n | uniq -c |
       awk '{ printf "%s\"%s\":%s", (NR > 1 ? "," : ""), $2, $1 }')
tail -n 1 exact.jsonl | grep -qF "\"min_left_counts\":{\"proven\":{$want},\"at_most\":{}}" ||
    fail "summary: $(tail -n 1 exact.jsonl | grep -o '"min_left_counts":[^]]*}}'), deal lines {$want}"
"$tavrend" stats turtle --deals 200 --seed 1 --min-left | grep -q '^fewest left    2 tiles: [0-9]*, .* (proven)$' ||
    fail "no fewest-left line in the text summary"

# Under a work limit some minimisations stop: "at most", not proven.
study=(turtle --deals 200 --seed 1 --min-left --work-limit 500)
"$tavrend" stats "${study[@]}" >limited.txt 2>/dev/null
grep -qE '^ +at most [0-9]+ tiles: [0-9]+.* \(stopped at the limit: the fewest found, not proven\)$' limited.txt ||
    fail "no bound under the limit: $(grep -A1 fewest limited.txt)"
for i in 0 1 2; do "$tavrend" stats "${study[@]}" --shard $i/3 >s$i.jsonl 2>/dev/null; done
"$tavrend" merge s0.jsonl s1.jsonl s2.jsonl >merged.txt 2>/dev/null
diff <(untimed limited.txt) <(untimed merged.txt) || fail "a merge of shards gives other fewest-left counts"
echo "stats.minleft: ok"
