# Shared by the study tests: each runs the built tool as a user would, in a
# directory of its own that goes away at the end.
#   $1  the tavrend binary    $2  the project's source directory
set -euo pipefail
tavrend=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Timings differ from run to run; nothing else may.
untimed() { sed -E 's/[0-9]+\.[0-9]+ m?s\b/T/g' "$@"; }
untimedjson() { sed -E 's/"seconds":(\{[^}]*\}|[-0-9.eE+]+)/"seconds":T/g; s/"jobs":[0-9]+/"jobs":J/' "$@"; }

# expect_error TEXT COMMAND...: the command fails with exit status 2 and its
# message holds TEXT.
expect_error() {
    local want=$1 rc=0
    shift
    "$@" >out.txt 2>err.txt || rc=$?
    [ "$rc" -eq 2 ] || { cat err.txt >&2; fail "exit status $rc, not 2: $*"; }
    grep -qF -- "$want" err.txt || { cat err.txt >&2; fail "no \"$want\" in the message of: $*"; }
}

# The number of a summary line's field: field NAME FILE
field() { grep -E "^$1 " "$2" | awk '{ print $2 }'; }
