#!/bin/sh
# Runs the cross-built tests under Wine with a prefix of their own.
#   wine.sh setup PREFIX         create the prefix (once) and start a
#                                persistent wineserver for the test run
#   wine.sh run PREFIX EXE ARGS  run one Windows program
#   wine.sh cleanup PREFIX       stop that wineserver and its processes
# The server is started with its standard streams closed: a server that
# inherits CTest's output pipe keeps it open after the test has ended.
set -eu
command=$1
WINEPREFIX=$2
shift 2
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko: the prefix must not try to fetch or install them.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

case $command in
setup)
    mkdir -p "$WINEPREFIX"
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    # Boot here, so that the Wine services (services.exe, rpcss, ...)
    # start with these closed streams and not with a test's output pipe.
    init=
    [ -f "$WINEPREFIX/system.reg" ] || init=--init
    log="$WINEPREFIX.log"
    if ! wineboot $init </dev/null >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
    echo "wine prefix ready: $WINEPREFIX"
    ;;
run)
    exec wine "$@"
    ;;
cleanup)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: wine.sh setup|run|cleanup PREFIX [EXE ARGS...]" >&2
    exit 2
    ;;
esac
