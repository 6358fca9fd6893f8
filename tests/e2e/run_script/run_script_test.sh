#!/usr/bin/env bash
# ./run's own logic, driven through its test knobs: a stand-in client
# (RUN_CLIENT_COMMAND) that reports the server it finds and stays open until
# the test closes it, a private state folder and a free port for the real
# development server. Every wait is a bounded blocking read of a run's output.
#
#   run_script_test.sh <repository>
set -uo pipefail
repo=$(cd "$1" && pwd)
work=$(mktemp -d)
failures=0
run_pids=()

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cleanup() {
    local fifo pid
    # Close any stand-in still open, so that its ./run ends by itself.
    for fifo in "$work"/close.*; do
        [ -p "$fifo" ] && timeout 5 sh -c 'echo >"$1"' _ "$fifo"
    done
    if [ -f "$work/state/dev-server.state" ]; then
        read -r pid _ <"$work/state/dev-server.state"
        kill -TERM "$pid" 2>/dev/null
    fi
    for pid in "${run_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The stand-in client: says which port the state names and whether the
# server had said it listens there when the client opened, then waits for the
# test to close it.
cat >"$work/client" <<'EOF'
#!/usr/bin/env bash
set -eu
fifo=$RUN_TEST_DIR/close.$$
mkfifo "$fifo"
read -r _ port _ <"$RUN_STATE_DIR/dev-server.state"
if grep -qx "LISTENING $port" "$RUN_STATE_DIR/dev-server.log"; then answer=listening; else answer=silent; fi
echo "stand-in client $$ port $port $answer"
read -r _ <"$fifo"
rm -f "$fifo"
EOF
chmod +x "$work/client"

# A node that only tells its version, for the version check.
mkdir "$work/fake-node"
cat >"$work/fake-node/node" <<'EOF'
#!/usr/bin/env bash
[ -n "$FAKE_NODE_VERSION" ] && echo "$FAKE_NODE_VERSION"
exit 0
EOF
chmod +x "$work/fake-node/node"

export RUN_CLIENT_COMMAND=$work/client RUN_STATE_DIR=$work/state RUN_SERVER_PORT=0
export RUN_TEST_DIR=$work DISPLAY=:97
unset WAYLAND_DISPLAY

# start_run NAME [ENV=VALUE...] -- [ARGS...]: starts ./run; its output (and a
# last line "[exit N]") is read from the file descriptor in the variable NAME.
start_run() {
    local name=$1 fd
    shift
    local assignments=()
    while [ "$1" != "--" ]; do
        assignments+=("$1")
        shift
    done
    shift
    exec {fd}< <(
        cd "$repo" && env "${assignments[@]}" ./run "$@" 2>&1
        echo "[exit $?]"
    )
    run_pids+=($!)
    printf -v "$name" '%s' "$fd"
}

# next_line FD: the next line of a run's output into $line (60 s at most).
next_line() {
    line=""
    IFS= read -r -t 60 -u "$1" line || {
        line="<no line>"
        return 1
    }
    echo "    | $line"
}

# expect_line FD TEXT-OR-REGEX WHAT: the next line must match.
expect_line() {
    next_line "$1"
    [[ "$line" =~ $2 ]] || fail "$3: expected /$2/, got '$line'"
}

# Reads a run's output up to its stand-in's line; sets client_pid,
# client_port and lines_before_client (the lines read), and checks that the server listened when the client opened.
expect_client() { # fd what
    local regex='^stand-in client ([0-9]+) port ([0-9]+) (listening|silent)$'
    client_pid="" client_port=""
    lines_before_client=()
    while next_line "$1"; do
        lines_before_client+=("$line")
        if [[ "$line" =~ $regex ]]; then
            client_pid=${BASH_REMATCH[1]} client_port=${BASH_REMATCH[2]}
            [ "${BASH_REMATCH[3]}" = listening ] || fail "$2: the server did not listen when the client opened"
            return 0
        fi
        [[ "$line" == "[exit "* ]] && break
    done
    fail "$2: no client opened (last line '$line')"
    return 1
}

close_client() { # pid
    timeout 10 sh -c 'echo >"$1"' _ "$work/close.$1" || fail "client $1 could not be closed"
}

server_pid() {
    local pid
    read -r pid _ <"$work/state/dev-server.state" 2>/dev/null && echo "$pid"
}

server_answers() { # pid port
    kill -0 "$1" 2>/dev/null && (: <"/dev/tcp/127.0.0.1/$2") 2>/dev/null
}

echo "== first, second and --second clients share one server"
start_run first --
expect_client "$first" "first run"
first_client=$client_pid port=$client_port
server=$(server_pid)
[ -n "$server" ] && server_answers "$server" "$port" || fail "no running server recorded after the first run"
# One line per step with the time it took, in the order the steps run.
steps=$(printf '%s\n' "${lines_before_client[@]}")
server_step="^Development server start: listening on wss://127\.0\.0\.1:$port, log in $work/state/dev-server\.log \([0-9]+\.[0-9] s\)\.$"
client_step="^Client start: $work/client$"
server_at=$(grep -nE "$server_step" <<<"$steps" | cut -d: -f1)
client_at=$(grep -nE "$client_step" <<<"$steps" | cut -d: -f1)
[ "$(wc -w <<<"$server_at")" -eq 1 ] || fail "first run: not one timed server start line in: $steps"
[ "$(wc -w <<<"$client_at")" -eq 1 ] || fail "first run: not one client start line in: $steps"
[ -n "$server_at" ] && [ -n "$client_at" ] && [ "$server_at" -lt "$client_at" ] ||
    fail "first run: the server start does not come before the client start: $steps"

start_run second --
expect_line "$second" "^The development server already runs on wss://127\.0\.0\.1:$port: opening another client\.$" "second run"
expect_client "$second" "second run"
second_client=$client_pid
[ "$client_port" = "$port" ] || fail "second run: client got port $client_port, not $port"

start_run third -- --second
expect_line "$third" "^The development server already runs on wss://127\.0\.0\.1:$port: opening another client\.$" "--second run"
expect_client "$third" "--second run"
third_client=$client_pid
[ "$(server_pid)" = "$server" ] || fail "a later run replaced the server"

echo "== the server stays while any client is open"
close_client "$first_client"
expect_line "$first" "^Waiting for the other clients to close before stopping the development server\.$" "first run after its client closed"
server_answers "$server" "$port" || fail "the server stopped while two clients were open"

close_client "$second_client"
expect_line "$second" '^\[exit 0\]$' "second run after its client closed"
server_answers "$server" "$port" || fail "the server stopped while the third client was open"

echo "== closing the last client stops the server"
close_client "$third_client"
expect_line "$third" '^\[exit 0\]$' "--second run after its client closed"
expect_line "$first" '^Development server stopped\.$' "first run after the last client closed"
expect_line "$first" '^\[exit 0\]$' "first run at its end"
stat=$(ps -o stat= -p "$server" 2>/dev/null) && [[ "$stat" != Z* ]] &&
    fail "the server still runs after the last client closed (state '$stat')"
[ -e "$work/state/dev-server.state" ] && fail "the server's state outlived it"

echo "== a signal to ./run ends its client and the server at once"
start_run signalled --
expect_client "$signalled" "signalled run"
signalled_client=$client_pid
server=$(server_pid)
# The stand-in's parent is the ./run that started it.
run_pid=$(ps -o ppid= -p "$signalled_client" | tr -d ' ')
kill -TERM "$run_pid"
expect_line "$signalled" '^Development server stopped\.$' "signalled run"
expect_line "$signalled" '^\[exit 143\]$' "signalled run at its end"
kill -0 "$signalled_client" 2>/dev/null && fail "signalled run: the client outlived ./run"
stat=$(ps -o stat= -p "$server" 2>/dev/null) && [[ "$stat" != Z* ]] &&
    fail "signalled run: the server outlived ./run (state '$stat')"
rm -f "$work/close.$signalled_client"

echo "== --second without a server"
start_run lone -- --second
expect_line "$lone" '^No development server is running: start the first client with \./run\.$' "--second alone"
expect_line "$lone" '^\[exit 1\]$' "--second alone"

echo "== --processes 2: Redis and two server processes, gone with the last client"
start_run spread -- --processes 2
expect_client "$spread" "--processes 2"
spread_client=$client_pid
server=$(server_pid)
children=$(pgrep -P "$server" -a 2>/dev/null)
[ "$(grep -c 'redis-server 127\.0\.0\.1:' <<<"$children")" = 1 ] || fail "--processes 2: no Redis of its own on 127.0.0.1 ($children)"
[ "$(grep -c 'server/dist/main\.js .*--redis redis://127\.0\.0\.1:' <<<"$children")" = 2 ] ||
    fail "--processes 2: not two server processes on the Redis ($children)"
ports=$(sed -n 's|^server process [0-9] of 2 on https://127\.0\.0\.1:\([0-9]*\) .*|\1|p' "$work/state/dev-server.log")
[ "$(wc -w <<<"$ports")" = 2 ] || fail "--processes 2: the log names $(wc -w <<<"$ports") processes"
for p in $ports; do
    server_answers "$server" "$p" || fail "--processes 2: no process answers on port $p"
done
child_pids=$(pgrep -P "$server")
close_client "$spread_client"
expect_line "$spread" '^Development server stopped\.$' "--processes 2 after the client closed"
expect_line "$spread" '^\[exit 0\]$' "--processes 2 at its end"
for pid in $child_pids; do
    stat=$(ps -o stat= -p "$pid" 2>/dev/null) && [[ "$stat" != Z* ]] &&
        fail "--processes 2: process $pid outlived the server ($(ps -o args= -p "$pid"))"
done

echo "== the display check"
# DISPLAY WAYLAND_DISPLAY opens
while read -r x11 wayland opens; do
    [ "$x11" = - ] && x11=""
    [ "$wayland" = - ] && wayland=""
    start_run shown "DISPLAY=$x11" "WAYLAND_DISPLAY=$wayland" --
    what="DISPLAY='$x11' WAYLAND_DISPLAY='$wayland'"
    if [ "$opens" = yes ]; then
        expect_client "$shown" "$what" && close_client "$client_pid"
        expect_line "$shown" '^Development server stopped\.$' "$what"
        expect_line "$shown" '^\[exit 0\]$' "$what"
    else
        expect_line "$shown" '^No display: DISPLAY and WAYLAND_DISPLAY are both empty' "$what"
        expect_line "$shown" '^\[exit 1\]$' "$what: one line, then the end"
        [ -e "$work/state/dev-server.state" ] && fail "$what: a server started"
    fi
done <<'EOF'
- - no
:97 - yes
- wayland-0 yes
EOF

echo "== the Node.js version check"
# version accepted
while read -r version accepted; do
    [ "$version" = - ] && version=""
    output=$(cd "$repo" && FAKE_NODE_VERSION=$version PATH="$work/fake-node:$PATH" tools/check_node.sh 2>&1)
    status=$?
    if [ "$accepted" = yes ]; then
        [ $status -eq 0 ] && [ -z "$output" ] || fail "node '$version' refused: $output"
    else
        [ $status -ne 0 ] || fail "node '$version' accepted"
        [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] && [[ "$output" == "Node.js 20 or newer is needed"* ]] ||
            fail "node '$version': not one clear sentence: $output"
    fi
done <<'EOF'
v18.19.0 no
v19.9.0 no
v2.0.0 no
- no
garbage no
v20.0.0 yes
v22.11.0 yes
v100.1.2 yes
EOF

start_run old_node "FAKE_NODE_VERSION=v18.19.0" "PATH=$work/fake-node:$PATH" --
expect_line "$old_node" '^Node\.js 20 or newer is needed for the development server, but the node on the PATH is v18\.19\.0' "./run with node 18"
expect_line "$old_node" '^\[exit 1\]$' "./run with node 18: one line, then the end"
[ -e "$work/state/dev-server.state" ] && fail "./run with node 18 started a server"

echo "== the client build's progress"
# Ninja's lines as the build prints them through a pipe, with a compiler
# message between two steps.
ninja_output=$(
    for i in $(seq 1 8); do
        echo "[$i/8] Building CXX object src/part$i.cpp.o"
        [ "$i" = 3 ] && echo "src/part3.cpp:7:1: warning: unused variable 'x'"
    done
    echo "ninja: no work to do."
)
# tty|expected output, lines joined by '#'
while IFS='|' read -r tty expected; do
    got=$(awk -v tty="$tty" -v title="Client build" -f "$repo/tools/build_progress.awk" <<<"$ninja_output" |
        sed 's/\r/<CR>/g; s/\x1b\[K/<EL>/g' | paste -sd'#')
    [ "$got" = "$expected" ] || fail "progress with tty=$tty: expected '$expected', got '$got'"
done <<'EOF'
0|Client build: 25% (2 of 8 steps)#src/part3.cpp:7:1: warning: unused variable 'x'#Client build: 50% (4 of 8 steps)#Client build: 75% (6 of 8 steps)
1|<CR><EL>Client build: 12% (1 of 8 steps)<CR><EL>Client build: 25% (2 of 8 steps)<CR><EL>Client build: 37% (3 of 8 steps)<CR><EL>src/part3.cpp:7:1: warning: unused variable 'x'#<CR><EL>Client build: 50% (4 of 8 steps)<CR><EL>Client build: 62% (5 of 8 steps)<CR><EL>Client build: 75% (6 of 8 steps)<CR><EL>Client build: 87% (7 of 8 steps)<CR><EL>Client build: 100% (8 of 8 steps)<CR><EL>
EOF

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
