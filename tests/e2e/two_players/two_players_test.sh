#!/usr/bin/env bash
# Two real clients against the development server on one X display (Xvfb),
# played through from the title menu to the result table and back to the room
# browser with mouse clicks and key presses; a screenshot of each window at
# every step goes into the pictures folder.
#
#   two_players_test.sh <repository> <client program> <server port> <pictures folder> [<scenario>]
#
# The scenario is a script beside this one (two_players.py by default).
set -euo pipefail
repo=$1 client=$2 port=$3 pictures=$4 scenario=${5:-two_players.py}
here=$(cd "$(dirname "$0")" && pwd)

# The client talks to the endpoint compiled into it. A network namespace of
# the test's own gives it a loopback on which that port is free, whatever
# else runs on the machine (./run, another test).
if [ "${TWO_PLAYERS_IN_NAMESPACE:-}" != 1 ]; then
    if unshare --net --map-root-user true 2>/dev/null; then
        exec env TWO_PLAYERS_IN_NAMESPACE=1 unshare --net --map-root-user "$0" "$@"
    fi
    echo "No network namespace can be made here: the test uses the machine's own 127.0.0.1:$port."
else
    ip link set lo up
fi

mkdir -p "$pictures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Player one's window at 1280x720 and player two's at 960x540, side by side.
xvfb-run --auto-servernum --server-args="-screen 0 2240x720x24 -nolisten tcp" \
    dbus-run-session -- /usr/bin/python3 "$here/$scenario" \
    --repo "$repo" --client "$client" --port "$port" --pictures "$pictures" --work "$work"
