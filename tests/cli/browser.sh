#!/usr/bin/env bash
# The picture of `tavrend show` in a real browser: headless Chromium parses
# the SVG (a malformed one turns into a "parsererror" page) and takes a
# screenshot of it.  Skipped (77) where Chromium is not installed.
set -euo pipefail
tavrend=$1
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium not installed: skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$tavrend" deal turtle --seed 43 >deal.txt 2>/dev/null
"$tavrend" solve deal.txt >solution.txt 2>/dev/null
"$tavrend" show deal.txt --solution solution.txt -o turtle.svg 2>/dev/null

flags=(--headless --disable-gpu --disable-background-networking --disable-component-update --disable-sync
       --no-first-run --user-data-dir="$work/profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)  # Chromium refuses to run as root with its sandbox

timeout 120 "$browser" "${flags[@]}" --dump-dom "file://$work/turtle.svg" >dom.txt 2>/dev/null
if grep -q parsererror dom.txt; then echo "the browser cannot parse the SVG:"; head -c 2000 dom.txt; exit 1; fi
tiles=$(grep -o '<title>' dom.txt | wc -l)
[ "$tiles" = 144 ] || { echo "the browser sees $tiles tiles, not 144"; exit 1; }

timeout 120 "$browser" "${flags[@]}" --window-size=660,560 --screenshot="$work/turtle.png" \
        "file://$work/turtle.svg" >/dev/null 2>&1
[ "$(head -c 8 turtle.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "no PNG screenshot"; exit 1; }
[ "$(stat -c %s turtle.png)" -gt 20000 ] || { echo "the screenshot is nearly empty"; exit 1; }
echo "parsed and drawn: 144 tiles, screenshot $(stat -c %s turtle.png) bytes"
