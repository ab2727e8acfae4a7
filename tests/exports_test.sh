#!/usr/bin/env bash
# The shared library exports exactly the functions that the public header
# declares, nothing more and nothing less.
set -euo pipefail
library=$1 header=$2
declared=$(grep -oE 'TAVREND_CALL \**(tavrend[a-z_]*)\(' "$header" | sed -E 's/TAVREND_CALL \**//; s/\($//' | sort -u)
exported=$(nm -D --defined-only "$library" | awk '$2 ~ /^[TtWBDR]$/ {print $3}' | sed 's/@.*//' | sort -u)
if [ "$declared" != "$exported" ]; then
  echo "exports differ from the header (< header, > library):"
  diff <(echo "$declared") <(echo "$exported") || true
  exit 1
fi
echo "exports match the header: $(echo "$declared" | wc -l) functions"
