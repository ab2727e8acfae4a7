# Shared by the engine tests: each starts its daemons as the user running it
# (root in CI), in a directory of its own, and stops them at the end.
#   $1  the tavrend binary    $2  the project's source directory
set -euo pipefail
tavrend=$(realpath "$1")
source_dir=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/tavrend-engines.XXXXXX")
chmod 755 "$work"   # daemons check the modes of their directories
pidfiles=()

stop_daemons() {
    local f pid
    for f in "${pidfiles[@]}"; do
        [ -s "$f" ] || continue
        pid=$(cat "$f")
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
}
trap 'stop_daemons; rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Tools a test cannot run without: a missing one fails it, never skips it.
need() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null ||
            fail "$c is not installed; install tests/engines/packages (the CI stage .ci/stages/60-engines.sh does)"
    done
}

# A TCP port nobody listens on now.
spare_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Timings differ from run to run; nothing else may.
untimed() { sed -E 's/[0-9]+\.[0-9]+ m?s\b/T/g' "$@"; }

# The tool as `tavrend` on the PATH, as the README's commands call it.
mkdir -p "$work/bin"
ln -s "$tavrend" "$work/bin/tavrend"
export PATH=$work/bin:$PATH
