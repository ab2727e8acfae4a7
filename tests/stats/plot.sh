# tavrend plot in a real browser, as `show` is checked: headless Chromium
# parses the SVG of a study and of a survey (a malformed one turns into a
# "parsererror" page), finds the bars and rows it should, and draws them.
# Skipped (77) where Chromium is not installed.
. "$(dirname "$0")/lib.sh"
browser=$(command -v chromium || command -v chromium-browser || true)

"$tavrend" stats turtle --deals 300 --seed 2 --work-limit 5000 --json >turtle.jsonl 2>/dev/null
printf '0 0 0\n0 2 0\n0 4 0\n0 6 0\n2 0 0\n2 2 0\n2 4 0\n2 6 0\n0 0 1\n0 2 1\n0 4 1\n0 6 1\n' >small.txt
"$tavrend" stats small.txt --deals 60 --seed 2 --json >small.jsonl
# A survey from shards, as a sharded study would come.
for i in 0 1; do "$tavrend" stats turtle --deals 100 --seed 9 --shard $i/2 >shard-$i.jsonl; done

"$tavrend" plot turtle.jsonl -o study.svg
"$tavrend" plot --of time turtle.jsonl -o time.svg
"$tavrend" plot turtle.jsonl small.jsonl shard-0.jsonl shard-1.jsonl -o survey.svg
grep -q 'Default (144 tiles): 300 deals from seed 2' study.svg || fail "no title on the study's picture"
[ "$(grep -c '<g class="estimate">' survey.svg)" = 3 ] || fail "the survey does not have one row a study"
"$tavrend" plot turtle.jsonl -o - | cmp - study.svg || fail "plot -o - differs from the file"

# No deal counted twice: shards combine only when they are distinct shards
# of one study; whole runs are rows of their own, even of the same positions
# (gnome_turtle is the Turtle of turtle, kmahjongg_default, moved a column),
# each with its own N.
"$tavrend" stats "$source_dir/data/layouts/gnome_turtle.txt" --deals 50 --seed 2 --json >kturtle.jsonl
"$tavrend" plot turtle.jsonl kturtle.jsonl shard-0.jsonl shard-1.jsonl -o twins.svg
[ "$(grep -c '<g class="estimate">' twins.svg)" = 3 ] || fail "two runs of one layout and a sharded study are not 3 rows"
grep -q 'of 300[^<]*; same as gnome_turtle' twins.svg || fail "no note that turtle is gnome_turtle"
grep -q 'of 50; same as kmahjongg_default' twins.svg || fail "gnome_turtle's row does not keep its own N"
grep -q 'of 100; same as' twins.svg || fail "the two shards are not one row of 100 deals"
cp shard-0.jsonl copy-0.jsonl
for c in "turtle.jsonl is given twice|turtle.jsonl turtle.jsonl" \
         "./turtle.jsonl and turtle.jsonl are one file, given twice|turtle.jsonl ./turtle.jsonl" \
         "shard 0/2 is given twice: shard-0.jsonl and copy-0.jsonl|shard-0.jsonl shard-1.jsonl copy-0.jsonl"; do
    read -r -a files <<<"${c#*|}"
    expect_error "${c%%|*}" "$tavrend" plot "${files[@]}" -o none.svg
done
# For a paper: titles from INDEX.tsv with tile counts, intervals with caps
# around a hollow point, logit and log scales, columns, size and font; PNG
# and PDF through rsvg-convert (Debian's librsvg2-bin, in .ci/packages).
"$tavrend" stats "$source_dir/data/layouts/gnome_turtle.txt" --deals 40 --json >gturtle.jsonl
"$tavrend" plot gturtle.jsonl small.jsonl turtle.jsonl --scale logit --columns 2 --width 1500 --font-size 16 -o paper.svg
grep -q '<svg [^>]*width="1500"' paper.svg || fail "--width 1500 is not the picture's width"
grep -q '>Turtle (144 tiles)</text>' paper.svg || fail "no title from INDEX.tsv with its tile count"
grep -q 'solvable fraction (logit scale)' paper.svg || fail "no logit scale"
[ "$(grep '<g class="estimate">' paper.svg | sed -E 's/.*<\/title><text x="([0-9.]+)".*/\1/' | sort -u | wc -l)" = 2 ] ||
    fail "the rows do not stand in two columns"
grep -q 'font-size="16.0" text-anchor="end">Turtle' paper.svg || fail "--font-size 16 is not the labels' size"
[ "$(grep -c '<path d="M[0-9. ]*H[0-9.]*M[0-9. ]*V[0-9.]*M[0-9. ]*V[0-9.]*"' paper.svg)" = 3 ] ||
    fail "not every interval has its two caps"
grep -q '<circle [^>]*fill="#ffffff" stroke=' paper.svg || fail "the point is not drawn hollow"
"$tavrend" plot gturtle.jsonl small.jsonl --scale log -o log.svg && grep -q '(log scale)' log.svg || fail "no log scale"
command -v rsvg-convert >/dev/null || fail "rsvg-convert is not installed (scripts/install-deps installs .ci/packages)"
"$tavrend" plot gturtle.jsonl small.jsonl -o paper.png
"$tavrend" plot gturtle.jsonl small.jsonl -o paper.pdf
"$tavrend" plot gturtle.jsonl small.jsonl --format png -o - >stdout.png
for f in paper.png stdout.png; do
    [ "$(head -c 8 $f | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is no PNG"
done
[ "$(head -c 5 paper.pdf)" = "%PDF-" ] || fail "paper.pdf is no PDF"
expect_error "--format" "$tavrend" plot gturtle.jsonl --format bmp -o none.bmp
expect_error "hold no deal lines" "$tavrend" plot <(head -n 1 turtle.jsonl) -o none.svg
expect_error "--of" "$tavrend" plot turtle.jsonl --of width -o none.svg
[ ! -e none.svg ] || fail "a refused plot wrote its file"

[ -n "$browser" ] || { echo "chromium not installed: skipped the browser"; exit 77; }
flags=(--headless --disable-gpu --disable-background-networking --disable-component-update --disable-sync
       --no-first-run --user-data-dir="$work/profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)  # Chromium refuses to run as root with its sandbox
for svg in study time survey; do
    timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$work/$svg.svg" >dom.txt 2>/dev/null
    if grep -q parsererror dom.txt; then echo "the browser cannot parse $svg.svg:"; head -c 2000 dom.txt; exit 1; fi
    case $svg in
        survey) want=3 ;;
        *) want=1 ;;
    esac
    seen=$(grep -o '<title>' dom.txt | wc -l)
    [ "$seen" -ge "$want" ] || fail "the browser sees $seen titled bars or rows in $svg.svg"
    timeout 120 "$browser" "${flags[@]}" --window-size=940,440 --screenshot="$work/$svg.png" \
        "file://$work/$svg.svg" >/dev/null 2>&1
    [ "$(head -c 8 $svg.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG screenshot of $svg.svg"
    [ "$(stat -c %s $svg.png)" -gt 8000 ] || fail "the screenshot of $svg.svg is nearly empty"
done
# Every deal is in the study's bars: the counts in their titles add up.
total=$(grep -o '<title>[a-z ]*: [0-9]* deals' study.svg | awk '{ n += $(NF - 1) } END { print n }')
[ "$total" = 300 ] || fail "the bars hold $total deals, not 300"
echo "stats.plot: ok"
