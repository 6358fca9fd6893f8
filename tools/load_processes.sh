#!/usr/bin/env bash
# The development server's load check on one process and on several that
# share a Redis, with the same number of rooms per process: patch rate, CPU
# share and memory of each process, and the matchmaking latency (median and
# p99 of list, create and join by id) measured while the rooms play.
#
#   tools/load_processes.sh [rooms per process] [seconds] [processes]
#                            defaults: 30 rooms, 40 s, 2 processes
#
# Runs on 127.0.0.1 only, bounded (server/src/load/load_test.ts); not part of
# ./test. Each room holds 8 humans (raw protocol clients in this script's
# Node process) and 8 robots: 16 figures.
set -euo pipefail
cd "$(dirname "$0")/.."
rooms=${1:-30}
seconds=${2:-40}
processes=${3:-2}
tools/ensure_packages.sh run-processes
tools/check_node.sh
tools/ensure_server.sh

run() { # label, then load_test options
    local label=$1
    shift
    echo "== $label" >&2
    node server/dist/load/load_test.js --rooms "$rooms" --seconds "$seconds" --json "$@" 2>/dev/null |
        sed "s/^/$label\t/"
}

{
    run "1 process" --processes 1
    run "1 process + Redis" --processes 1 --redis
    run "$processes processes + Redis" --processes "$processes"
} | node -e '
const lines = require("fs").readFileSync(0, "utf8").trim().split("\n");
const row = (cells) => console.log(cells.map((c, i) => String(c).padEnd(i === 0 ? 22 : 14)).join(""));
row(["setup", "rooms/process", "CPU %/process", "RSS MB", "patches/s", "list ms", "create ms", "join ms", "Redis CPU %"]);
for (const line of lines) {
  const [label, json] = line.split("\t");
  const r = JSON.parse(json);
  const m = (k) => `${r.matchmaking[k].medianMs}/${r.matchmaking[k].p99Ms}`;
  row([label, r.roomsPerProcess.join("+"), r.serverCpuPercentOfOneCore.join("+"), r.serverRssMb.join("+"),
       r.patchesPerClientPerSec, m("list"), m("create"), m("join"), r.redisCpuPercentOfOneCore ?? "-"]);
}
console.log("(list, create, join: median/p99 in ms over " + lines.map((l) => JSON.parse(l.split("\t")[1]).matchmaking.list.n).join(", ") + " rounds)");
'
