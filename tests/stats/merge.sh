# merge refuses, naming the file, every kind of shard that does not fit: of
# another layout, seed, number of deals, number of shards or limit; a shard
# missing or given twice; a file cut short, edited or not of tavrend at all.
. "$(dirname "$0")/lib.sh"

study=(turtle --deals 40 --seed 3 --work-limit 2000)
for i in 0 1 2 3; do "$tavrend" stats "${study[@]}" --shard $i/4 >s$i.jsonl; done
"$tavrend" merge s0.jsonl s1.jsonl s2.jsonl s3.jsonl >merged.txt || fail "the fitting shards do not merge"

# Shard 1 of studies that differ in one thing each.
printf '0 0 0\n0 2 0\n0 4 0\n0 6 0\n0 8 0\n0 10 0\n0 12 0\n0 14 0\n' >row.txt
"$tavrend" stats row.txt --deals 40 --seed 3 --work-limit 2000 --shard 1/4 >layout.jsonl
"$tavrend" stats turtle --deals 40 --seed 4 --work-limit 2000 --shard 1/4 >seed.jsonl
"$tavrend" stats turtle --deals 41 --seed 3 --work-limit 2000 --shard 1/4 >deals.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --work-limit 2000 --shard 1/5 >shards.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --work-limit 1000 --shard 1/4 >limit.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --work-limit 2000 --search classic --shard 1/4 >search.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --work-limit 2000 --min-left --shard 1/4 >minleft.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --work-limit 2000 --rule overlap --shard 1/4 >rule.jsonl
# Made by a build whose search behaves otherwise; and by one that recorded
# nothing of how it was made (its search kept, so that the build is what
# differs).
sed -E 's/"auto":[0-9]+/"auto":1/' s1.jsonl >build.jsonl
sed -E 's/"classic":[0-9]+/"classic":1/' s1.jsonl >classic.jsonl  # a search this study does not run
old() { sed -E 's/"(version|commit|name|title)":"[^"]*",//g; s/"signatures":\{[^}]*\},//; s/"min_left":(true|false),//; s/,"jobs":[0-9]+//' "$@"; }
for i in 0 1 2 3; do old s$i.jsonl >old$i.jsonl; done

head -c 1500 s1.jsonl >cut.jsonl                        # killed in the middle of a line
head -n 4 s1.jsonl >nosummary.jsonl                     # killed between two lines
sed '3s/"deal":[0-9]*,/"deal":"x",/' s1.jsonl >badfield.jsonl
sed '3s/}$//' s1.jsonl >broken.jsonl                    # a line that is not JSON any more
sed '3s/"seed":[0-9]*,/"seed":12345,/' s1.jsonl >wrongseed.jsonl
sed '3p' s1.jsonl >twice.jsonl                          # one deal written twice
sed '3s/"deal":[0-9]*,/"deal":2,/' s1.jsonl >notours.jsonl
sed '$s/"cleared":[0-9]*,/"cleared":999,/' s1.jsonl >counts.jsonl
cat s0.jsonl nosummary.jsonl >together.jsonl              # the cut shard inside a file of two
"$tavrend" stats turtle --deals 40 --seed 3 --time-limit 0.1 --shard 1/4 >time1.jsonl
"$tavrend" stats turtle --deals 40 --seed 3 --time-limit 0.10000000000000002 --shard 2/4 >time2.jsonl
echo 'hello' >hello.jsonl
: >empty.jsonl

# expected words of the message | files to merge
cases=(
    "layout.jsonl does not fit s0.jsonl: layout row.txt (positions|s0.jsonl layout.jsonl s2.jsonl s3.jsonl"
    "seed.jsonl does not fit s0.jsonl: seed 4, not 3|s0.jsonl seed.jsonl s2.jsonl s3.jsonl"
    "deals.jsonl does not fit s0.jsonl: 41 deals, not 40|s0.jsonl deals.jsonl s2.jsonl s3.jsonl"
    "shards.jsonl does not fit s0.jsonl: 5 shards, not 4|s0.jsonl shards.jsonl s2.jsonl s3.jsonl"
    "limit.jsonl does not fit s0.jsonl: work limit 1000, not 2000|s0.jsonl limit.jsonl s2.jsonl s3.jsonl"
    "search.jsonl does not fit s0.jsonl: search classic, not auto|s0.jsonl search.jsonl s2.jsonl s3.jsonl"
    "minleft.jsonl does not fit s0.jsonl: --min-left, not no --min-left|s0.jsonl minleft.jsonl s2.jsonl s3.jsonl"
    "rule.jsonl does not fit s0.jsonl: rule overlap, not standard|s0.jsonl rule.jsonl s2.jsonl s3.jsonl"
    "build.jsonl does not fit s0.jsonl: the auto search's bench signature 1 (commit|s0.jsonl build.jsonl s2.jsonl s3.jsonl"
    "old1.jsonl does not fit s0.jsonl: the auto search's bench signature unknown (commit unknown), not|s0.jsonl old1.jsonl s2.jsonl s3.jsonl"
    "1 of 4 shards missing: 3/4|s0.jsonl s1.jsonl s2.jsonl"
    "3 of 4 shards missing: 0/4, 1/4, 3/4|s2.jsonl"
    "shard 1/4 is given twice: s1.jsonl and s1.jsonl|s0.jsonl s1.jsonl s2.jsonl s3.jsonl s1.jsonl"
    "shard 2/4 is given twice: s2.jsonl and -|s0.jsonl s1.jsonl s2.jsonl s3.jsonl -"
    "cut.jsonl is truncated: shard 1/4 has|s0.jsonl cut.jsonl s2.jsonl s3.jsonl"
    "tavrend stats --resume cut.jsonl|s0.jsonl cut.jsonl s2.jsonl s3.jsonl"
    "nosummary.jsonl is truncated: shard 1/4 has 3 of 10 deals and no summary line|s0.jsonl nosummary.jsonl s2.jsonl s3.jsonl"
    "; together.jsonl holds 2 shards: put this one in a file of its own and finish that with tavrend stats --resume|together.jsonl s2.jsonl s3.jsonl"
    "time2.jsonl does not fit time1.jsonl: time limit 0.10000000000000002 s, not 0.1 s|time1.jsonl time2.jsonl"
    "badfield.jsonl line 3: a bad deal line: the \"deal\" field has the wrong type|s0.jsonl badfield.jsonl s2.jsonl s3.jsonl"
    "broken.jsonl line 3: not a JSON line|s0.jsonl broken.jsonl s2.jsonl s3.jsonl"
    "wrongseed.jsonl line 3: deal 5 has seed 12345|s0.jsonl wrongseed.jsonl s2.jsonl s3.jsonl"
    "twice.jsonl line 4: deal 5 is written twice|s0.jsonl twice.jsonl s2.jsonl s3.jsonl"
    "notours.jsonl line 3: deal 2 is not one of shard 1/4|s0.jsonl notours.jsonl s2.jsonl s3.jsonl"
    "counts.jsonl line 12: the summary's counts do not agree|s0.jsonl counts.jsonl s2.jsonl s3.jsonl"
    "hello.jsonl line 1: not a JSON line|hello.jsonl"
    "empty.jsonl: no tavrend stats header|empty.jsonl"
    "cannot open nothere.jsonl|nothere.jsonl"
)
for c in "${cases[@]}"; do
    want=${c%%|*}
    read -r -a files <<<"${c#*|}"
    expect_error "$want" "$tavrend" merge "${files[@]}" <s2.jsonl
    [ -s out.txt ] && fail "merge printed a summary though it refused: ${files[*]}"
done
expect_error "FILE is required" "$tavrend" merge
expect_error "finish it with" "$tavrend" merge s0.jsonl nosummary.jsonl

"$tavrend" merge s0.jsonl classic.jsonl s2.jsonl s3.jsonl >/dev/null 2>&1 ||
    fail "another search's signature keeps shards of an auto study apart"

# Files older than the provenance fields still merge, among themselves, as
# of an unknown build with the search then the default.
"$tavrend" merge old0.jsonl old1.jsonl old2.jsonl old3.jsonl >old.txt || fail "files without provenance do not merge"
diff <(untimed merged.txt | grep -v '^built\|^title') <(untimed old.txt | grep -v '^built') || fail "old files merge otherwise"
grep -q '^built          tavrend unknown, commit unknown, bench signatures unknown$' old.txt || fail "old files: $(grep built old.txt)"

# A file that starts with a byte-order mark reads as without it.
printf '\xEF\xBB\xBF' | cat - s1.jsonl >bom.jsonl
"$tavrend" merge s0.jsonl bom.jsonl s2.jsonl s3.jsonl >bom.txt || fail "a byte-order mark is refused"
cmp merged.txt bom.txt || fail "the byte-order mark changed the merge"

# With deals stopped, merge warns as stats does.
"$tavrend" merge s0.jsonl s1.jsonl s2.jsonl s3.jsonl 2>warn.txt >/dev/null
grep -q "warning: .* deals stopped at the limit" warn.txt || fail "merge gives no warning of the stopped deals"
echo "stats.merge: ok"
