#!/usr/bin/env bash
# The live benchmark of the real client (live_bench.py) on an X display
# (Xvfb) and a D-Bus session of its own, against the development server.
#
#   live_bench.sh <repository> <client program> <server port> <pictures folder> [live_bench.py options]
#
# e.g. --figures 16 --seconds 3 for the short form; --results rows.json.
set -euo pipefail
repo=$1 client=$2 port=$3 pictures=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)

# The client talks to the endpoint compiled into it. A network namespace of
# the benchmark's own gives it a loopback on which that port is free,
# whatever else runs on the machine.
if [ "${LIVE_BENCH_IN_NAMESPACE:-}" != 1 ]; then
    if unshare --net --map-root-user true 2>/dev/null; then
        exec env LIVE_BENCH_IN_NAMESPACE=1 unshare --net --map-root-user "$0" "$repo" "$client" "$port" "$pictures" "$@"
    fi
    echo "No network namespace can be made here: the benchmark uses the machine's own 127.0.0.1:$port."
else
    ip link set lo up
fi

mkdir -p "$pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24 -nolisten tcp" \
    dbus-run-session -- /usr/bin/python3 "$here/live_bench.py" \
    --repo "$repo" --client "$client" --port "$port" --pictures "$pictures" --work "$work" "$@"
