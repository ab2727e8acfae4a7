#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets and the differential fuzz with clang
# and the sanitizers, replays every saved regression case, then fuzzes each
# target briefly on its corpus (about four minutes in all).
set -euo pipefail
cd "$(dirname "$0")/../.."

if declare -F install_packages >/dev/null; then
  install_packages fuzz/packages
else
  for p in $(sed -e 's/#.*//' fuzz/packages); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      { echo "fuzz: package $p is missing" >&2; exit 1; }
  done
fi

dir=build-fuzz-ci
FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)} fuzz/build.sh "$dir"
fuzz/seeds.sh "$dir"
bin=$dir/fuzz
targets="entry solve layouts deal winnable analyze grade rescue game names"

# 1. Regressions: every saved input once, and the hand-made corpus.
for t in $targets; do
  files=$({ find "fuzz/regressions/$t" "fuzz/corpus/$t" -type f ! -name '*.md' 2>/dev/null || true; } | sort)
  [ -n "$files" ] || continue
  echo "fuzz: replaying $(echo "$files" | wc -l) inputs of $t"
  # shellcheck disable=SC2086
  "$bin/fuzz_$t" -timeout=20 $files >"$dir/replay-$t.log" 2>&1 ||
    { tail -n 40 "$dir/replay-$t.log"; echo "fuzz: a saved input of $t fails" >&2; exit 1; }
done
# Open findings: cases that still fail under the strict checks or take more
# than 10 s.  Reported, not fatal; one that passes belongs with the others.
for f in $({ find fuzz/regressions/open -type f 2>/dev/null || true; } | sort); do
  t=$(basename "$(dirname "$f")")
  if TAVREND_FUZZ_WORK_SLACK=0 timeout 10 "$bin/fuzz_$t" "$f" >"$dir/open.log" 2>&1; then
    echo "fuzz: open case $f now passes; move it to fuzz/regressions/$t/"
  else
    echo "fuzz: open case $f still fails: $(grep -m1 'check failed' "$dir/open.log" || tail -n 1 "$dir/open.log")"
  fi
done
cases=$({ find fuzz/regressions/differential -name '*.txt' 2>/dev/null || true; } | sort)
if [ -n "$cases" ]; then
  # shellcheck disable=SC2086
  "$bin/fuzz_differential" $cases
fi

# 2. A short run of each target; any finding fails the stage.
run() {
  local t=$1 seconds=$2 dict=()
  # The tile-list targets get its tokens; the structured ones read bytes as choices.
  case $t in
    entry | solve) dict=(-dict=fuzz/tavrend.dict) ;;
    layouts) dict=(-dict=fuzz/layouts.dict) ;;
  esac
  mkdir -p "$dir/artifacts/$t" "$dir/corpus/$t"
  "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=6000 \
    "${dict[@]}" -artifact_prefix="$dir/artifacts/$t/" -print_final_stats=1 \
    "$dir/corpus/$t" >"$dir/run-$t.log" 2>&1 ||
    { tail -n 60 "$dir/run-$t.log"; echo "fuzz: $t found a failing input (in $dir/artifacts/$t)" >&2; exit 1; }
  grep -E '^stat::number_of_executed_units' "$dir/run-$t.log" | sed "s/^/fuzz: $t /"
}
run entry 20
run solve 20
run layouts 10
# The entries past the solve, with more time where the inputs are slow and
# the paths many.  On the library before their fixes, each found its saved
# defects again from an empty corpus well within its time: analyze in 3-6 s,
# winnable in 8-17 s, names in 0.3 s, grade in 0.2 s and its hang at the
# 20 s timeout.  Those that take the covering rule draw it from a byte.
run names 10
run deal 10
run winnable 30
run analyze 30
run grade 30
run rescue 30
run game 20
"$bin/fuzz_differential" --seconds 10 --from "$(date +%s)" --save "$dir/mismatches"
echo "fuzz: passed"
