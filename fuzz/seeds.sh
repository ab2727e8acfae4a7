#!/usr/bin/env bash
# Fills the working corpora in a build directory: the hand-made cases of
# fuzz/corpus and a few standard layouts of data/layouts dealt into tile
# lists.
#   fuzz/seeds.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
layouts=${TAVREND_LAYOUTS_DIR:-data/layouts}
for t in entry solve layouts; do
  mkdir -p "$dir/corpus/$t"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/$t/* "$dir/corpus/$t/" 2>/dev/null || true
done
[ -d "$layouts" ] || exit 0

# Deals a plain layout: groups of four in a shuffled order (seeded by awk).
deal() {
  awk -v seed="$2" 'BEGIN { srand(seed) }
    /^#/ || NF < 3 { next }
    { row[n] = $1; col[n] = $2; lev[n] = $3; n++ }
    END {
      for (i = 0; i < n; i++) g[i] = int(i / 4)
      for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = g[i]; g[i] = g[j]; g[j] = t }
      for (i = 0; i < n; i++) print row[i], col[i], lev[i], g[i]
    }' "$1"
}
for name in kmahjongg_clubs kmahjongg_labyrinth kmahjongg_default gnome_cloud; do
  f=$layouts/$name.txt
  [ -f "$f" ] || continue
  for seed in 1 2; do
    # entry: pad to room for the answer, bounds 0 and 0; solve: work 999, seed 7, bounds 0 and 0
    { deal "$f" $seed; printf '\001\004\004'; } >"$dir/corpus/entry/std-$name-$seed"
    { deal "$f" $seed; printf '\003\347\000\007\004\004'; } >"$dir/corpus/solve/std-$name-$seed"
  done
  cp "$f" "$dir/corpus/layouts/std-$name.txt"
done
for f in "$layouts"/raw/*.layout "$layouts"/raw/*.map; do
  [ -f "$f" ] && cp "$f" "$dir/corpus/layouts/std-$(basename "$f")"
done
exit 0
