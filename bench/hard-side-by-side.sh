#!/usr/bin/env bash
# The hard-layout benchmark of two builds in one time window, so that an old
# and a new build meet the same machine: one tavrend_hard process pinned to
# each core of a list, the jobs (one layout of one build each) queued and
# taken by whichever core is idle, the two builds of a layout one after the
# other.  Prints both tables, in the same layout order, and the load at the
# start and the end.
#
#   bench/hard-side-by-side.sh OLD-BUILD NEW-BUILD CORES [--deals N] [--turtles N]
#                              [--layout NAME]... [-- TAVREND_HARD-ARGS...]
#
# OLD-BUILD and NEW-BUILD are build directories holding bench/tavrend_hard;
# CORES is a taskset list such as 10-14 or 12,13.  --deals (default 200) is
# the deals of each of the 12 largest layouts, --turtles (default 1000) those
# of the Turtle; --layout replaces the list.  Arguments after -- go to every
# tavrend_hard run (for example --search auto --search classic).
set -euo pipefail

usage() {
    echo "usage: $0 OLD-BUILD NEW-BUILD CORES [--deals N] [--turtles N] [--layout NAME]... [-- ARGS...]" >&2
    exit 2
}
[ $# -ge 3 ] || usage
old=$1 new=$2 cores=$3
shift 3
deals=200 turtles=1000
layouts=()
extra=()
while [ $# -gt 0 ]; do
    case $1 in
    --deals) [ $# -ge 2 ] || usage; deals=$2; shift 2 ;;
    --turtles) [ $# -ge 2 ] || usage; turtles=$2; shift 2 ;;
    --layout) [ $# -ge 2 ] || usage; layouts+=("$2"); shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) usage ;;
    esac
done
for n in "$deals" "$turtles"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "$0: deal counts are positive integers" >&2; exit 2; }
done
for b in "$old" "$new"; do
    [ -x "$b/bench/tavrend_hard" ] || { echo "$0: no $b/bench/tavrend_hard" >&2; exit 2; }
done

# Core list to cores: 10-12,14 -> 10 11 12 14.
list=()
IFS=, read -ra parts <<<"$cores"
for p in "${parts[@]}"; do
    if [[ $p =~ ^([0-9]+)-([0-9]+)$ ]]; then
        for ((c = BASH_REMATCH[1]; c <= BASH_REMATCH[2]; ++c)); do list+=("$c"); done
    elif [[ $p =~ ^[0-9]+$ ]]; then
        list+=("$p")
    else
        echo "$0: bad core list: $cores" >&2
        exit 2
    fi
done

# The slowest layouts first, so that the queue ends with short jobs.
if [ ${#layouts[@]} -eq 0 ]; then
    layouts=(kmahjongg_maze kmahjongg_hole kmahjongg_pyramid kmahjongg_tower kmahjongg_cross
             kmahjongg_triangle kmahjongg_up_down kmahjongg_mask kmahjongg_default kmahjongg_girl
             kmahjongg_theatre kmahjongg_stax kmahjongg_castle)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=()
for l in "${layouts[@]}"; do
    for b in old new; do jobs+=("$b $l"); done
done
printf '%s\n' "${jobs[@]}" >"$work/queue"
echo 0 >"$work/next"

# Takes the next job under a lock; prints nothing once the queue is empty.
take() {
    flock "$work/next" bash -c '
        n=$(cat "$1/next"); echo $((n + 1)) >"$1/next"
        sed -n "$((n + 1))p" "$1/queue"' _ "$work"
}

runcore() {
    local core=$1 job b l dir count
    while job=$(take) && [ -n "$job" ]; do
        read -r b l <<<"$job"
        if [ "$b" = old ]; then dir=$old; else dir=$new; fi
        if [ "$l" = kmahjongg_default ]; then count=$turtles; else count=$deals; fi
        if ! taskset -c "$core" "$dir/bench/tavrend_hard" --deals "$count" --layout "$l" ${extra[@]+"${extra[@]}"} \
            >"$work/$b-$l.out" 2>"$work/$b-$l.err"; then
            echo "failed" >>"$work/$b-$l.err"
        fi
    done
}

echo "start: $(date -u '+%F %T UTC'), $(uptime)"
echo "old: $old ($(git -C "$old/.." rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "new: $new ($(git -C "$new/.." rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "cores: ${list[*]}; $deals deals a layout, $turtles Turtles"
pids=()
for c in "${list[@]}"; do
    runcore "$c" &
    pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
echo "end:   $(date -u '+%F %T UTC'), $(uptime)"

for b in old new; do
    echo
    echo "== $b =="
    head=
    for l in "${layouts[@]}"; do
        f=$work/$b-$l.out
        if [ -z "$head" ] && [ -s "$f" ]; then
            sed -n 1,2p "$f"
            head=1
        fi
        [ -f "$f" ] && sed 1,2d "$f"
        if [ -s "$work/$b-$l.err" ]; then
            sed "s/^/$b $l: /" "$work/$b-$l.err" >&2
            status=1
        fi
    done
done
exit $status
