# A layout is the set of its positions: the same Turtle from a GNOME .map,
# from the plain file, and from the plain file in another line order has one
# hash and, for a seed, one deal; a KMahjongg grid and its plain file too.
. "$(dirname "$0")/lib.sh"
layouts=${TAVREND_LAYOUTS_DIR:-$source_dir/data/layouts}
[ -d "$layouts" ] || fail "no standard layouts at $layouts"

grep -v '^#' "$layouts/gnome_turtle.txt" | sed '/^$/d' | shuf --random-source=<(yes) >shuffled.txt
sort -k3,3n -k2,2nr -k1,1n shuffled.txt >levels-first.txt
cmp -s shuffled.txt <(grep -v '^#' "$layouts/gnome_turtle.txt" | sed '/^$/d') && fail "the shuffle left the order as it was"

hash() { "$tavrend" stats "$@" --deals 1 --json | sed -n 1p | grep -o '"layout_hash":"[0-9a-f]*"'; }
want=$(hash "$layouts/gnome_turtle.txt")
for source in "$layouts/raw/gnome_mahjongg.map --map Turtle" shuffled.txt levels-first.txt; do
    # shellcheck disable=SC2086
    [ "$(hash $source)" = "$want" ] || fail "$source: $(hash $source), not $want"
    for seed in 3 77; do
        # shellcheck disable=SC2086
        diff <("$tavrend" deal $source --seed $seed) <("$tavrend" deal "$layouts/gnome_turtle.txt" --seed $seed) >/dev/null ||
            fail "$source deals seed $seed otherwise than gnome_turtle.txt"
    done
done
diff <("$tavrend" deal "$layouts/raw/kmahjongg_default.layout" --seed 5) \
     <("$tavrend" deal "$layouts/kmahjongg_default.txt" --seed 5) >/dev/null ||
    fail "the KMahjongg grid deals otherwise than its plain file"
[ "$(hash turtle)" = "$(hash "$layouts/kmahjongg_default.txt")" ] || fail "the standard turtle is not kmahjongg_default.txt"

# ... and up to a shift: moved by whole rows, columns and levels, a layout
# keeps its hash and, seed for seed, its groups; so do KMahjongg's Turtle,
# one column right of GNOME's, and a study that mixes the two.
grep -v '^#' "$layouts/gnome_turtle.txt" | awk 'NF == 3 { print $1 + 2, $2 + 1, $3 + 1 }' >moved.txt
for source in moved.txt "$layouts/kmahjongg_default.txt"; do
    [ "$(hash "$source")" = "$want" ] || fail "$source, a shifted Turtle, hashes $(hash "$source"), not $want"
    diff <("$tavrend" deal "$source" --seed 9 | cut -d' ' -f4) <("$tavrend" deal gnome_turtle --seed 9 | cut -d' ' -f4) \
        >/dev/null || fail "$source, a shifted Turtle, deals other groups"
done
"$tavrend" stats moved.txt --deals 20 --seed 2 --shard 0/2 >m0.jsonl
"$tavrend" stats turtle --deals 20 --seed 2 --shard 1/2 >m1.jsonl
"$tavrend" merge m0.jsonl m1.jsonl >/dev/null || fail "shards of shifted copies do not merge"

# A study of the same positions from another file resumes and merges with it.
"$tavrend" stats "$layouts/gnome_turtle.txt" --deals 40 --seed 1 --shard 0/2 >a.jsonl
"$tavrend" stats shuffled.txt --deals 40 --seed 1 --shard 1/2 >b.jsonl
"$tavrend" merge a.jsonl b.jsonl >/dev/null || fail "shards of the same positions in two line orders do not merge"
# A byte-order mark is skipped; a map asked of a file without maps is refused.
printf '\xEF\xBB\xBF' | cat - shuffled.txt >bom.txt
[ "$(hash bom.txt)" = "$want" ] || fail "a layout with a byte-order mark reads otherwise"
expect_error 'shuffled.txt: the map "Turtle" is asked for, but this is a plain layout' "$tavrend" stats shuffled.txt --map Turtle --deals 1
expect_error "--map Turtle: turtle is a standard layout, which holds no maps" "$tavrend" deal turtle --map Turtle
echo "stats.layouts: ok"
