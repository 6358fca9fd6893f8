#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its committed seed corpus.
# New inputs go to a scratch folder, so the committed corpus stays small.
# Any crash, sanitizer report, time-out or oversized allocation fails.
set -euo pipefail
binary=$1 corpus=$2 seconds=$3
[ -x "$binary" ] || { echo "fuzz target $binary was not built (run ./test)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# -rss_limit_mb and -malloc_limit_mb catch runaway allocation, -timeout a hang.
"$binary" "$scratch" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 \
    -artifact_prefix="$scratch/" 2>&1 | tail -n 25
exit "${PIPESTATUS[0]}"
