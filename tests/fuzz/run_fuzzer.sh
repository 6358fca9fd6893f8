#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time from its committed seed corpus:
#   run_fuzzer.sh <binary> <corpus> <seconds> <artifacts folder> [parallel jobs]
# New inputs go to a scratch folder, so the committed corpus stays small.
# Any crash, sanitizer report, time-out or oversized allocation fails, and the
# input that caused it is copied to the artifacts folder (its path printed).
# A fuzz build that is missing skips the test (exit 77) instead of failing.
set -euo pipefail
binary=$1 corpus=$2 seconds=$3 artifacts=$4 jobs=${5:-1}
if [ ! -x "$binary" ]; then
    echo "fuzz target $binary was not built (./test or tools/fuzz.sh builds it): skipped"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$scratch/found"
parallel=()
if [ "$jobs" -gt 1 ]; then
    parallel=(-fork="$jobs")
fi
# -rss_limit_mb and -malloc_limit_mb catch runaway allocation, -timeout a hang.
set +e
"$binary" "$scratch/corpus" "$corpus" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 "${parallel[@]}" \
    -artifact_prefix="$scratch/found/" > "$scratch/log" 2>&1
status=$?
set -e
tail -n 25 "$scratch/log"
kept=0
for found in "$scratch"/found/crash-* "$scratch"/found/timeout-* "$scratch"/found/oom-* \
             "$scratch"/found/leak-*; do
    [ -e "$found" ] || continue
    target=$(basename "$binary")
    mkdir -p "$artifacts/$target"
    cp "$found" "$artifacts/$target/"
    echo "kept the failing input: $artifacts/$target/$(basename "$found")"
    kept=1
done
if [ "$status" -eq 0 ] && [ "$kept" -eq 1 ]; then
    status=1
fi
exit "$status"
