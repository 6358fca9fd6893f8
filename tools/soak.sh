#!/usr/bin/env bash
# The soak for a given number of minutes (default 10): 8 headless clients and
# 8 robots in one room of the development server on 127.0.0.1, each client's
# connection dropped once a minute. Prints errors, failed reconnections and
# the clients' resident memory at 1, 5 and 10 minutes. Needs a build
# (tools/build.sh); ./test runs only the short form (CTest room_soak_short).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || (( minutes < 1 || minutes > 120 )); then
    echo "usage: tools/soak.sh [minutes 1..120]" >&2
    exit 2
fi
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR="$runtime_dir"
exec build/bench/soak/room_soak --seconds $((minutes * 60)) --clients 8 --bots 8 --drop-period 60
