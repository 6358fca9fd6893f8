#!/usr/bin/env bash
# The live benchmark in full: the client of build/ (tools/build.sh) under
# Xvfb against the development server, on the title screen, in a room's
# lobby, with 16, 64 and 256 figures in each hazard phase and on the result
# table, 10 s a case (about three minutes). Prints a row per case with the
# goals; ./test runs only the short form (CTest live_bench_short).
#
#   tools/live_bench.sh [--figures 16,64,256] [--seconds 10] [--results rows.json]
set -euo pipefail
cd "$(dirname "$0")/.."
client=build/src/app/client
if [ ! -x "$client" ]; then
    echo "No client in build/: run tools/build.sh first." >&2
    exit 1
fi
url=$(sed -n 's/^GAME_SERVER_URL:STRING=//p' build/CMakeCache.txt)
if ! [[ "$url" =~ ^wss://127\.0\.0\.1:([0-9]+)$ ]]; then
    echo "The client in build/ is not built for the local development server ($url)." >&2
    exit 1
fi
tools/ensure_server.sh
exec bench/live/live_bench.sh "$PWD" "$PWD/$client" "${BASH_REMATCH[1]}" "$PWD/build/pictures/live_bench" "$@"
