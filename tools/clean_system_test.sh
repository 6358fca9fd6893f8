#!/usr/bin/env bash
# Installs the client's Debian package on a clean Debian 12 and checks that
# the installed program works there: a minimal system made by mmdebstrap from
# this machine's own apt sources, `apt-get install ./<package>.deb` inside it
# (without recommended packages, so the package's dependencies alone must
# do), then the installed client under Xvfb against the development server on
# the loopback. Before the development server's CA is added to that system's
# trust store, the client must refuse the server (the package trusts the
# system store only); once it is added, the client shows the
# title menu, the room browser and a room of its own, each in a screenshot.
#
#   tools/clean_system_test.sh [package.deb [pictures folder]]
#
# Without a package, tools/package.sh builds one. Pictures go to
# build/pictures/clean_system/ unless a folder is named. Takes one to two
# minutes besides building the package and downloads about 80 MB from the
# Debian archive. Needs root (mmdebstrap, chroot, namespaces, mounts); where
# a tool or root is missing it says why and ends with 77 (skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
port=2567 # the endpoint that tools/package.sh compiles in

skip() {
    echo "skipped: $*"
    exit 77
}

if [ "${CLEAN_SYSTEM_INSIDE:-}" = 1 ]; then
    # Second half, in namespaces of its own (see below): a loopback of its
    # own, so that the compiled-in port is free whatever else runs here;
    # mounts that vanish with it; and every process it starts ends with it.
    root=$1 desk=$2 pictures=$3
    ip link set lo up
    # One /tmp for this desk and the installed system: the X server's socket,
    # its authority file and the D-Bus session's socket live there.
    mount -t tmpfs -o mode=1777 tmpfs /tmp
    mount --bind /tmp "$root/tmp"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    # The client's settings folders and the accessibility bus are the desk's,
    # at the same path inside.
    mkdir -p "$root$desk"
    mount --bind "$desk" "$root$desk"
    # libdbus in the installed system needs a machine id to talk to the
    # desk's session bus; a minimal system has none yet.
    if [ -s /etc/machine-id ]; then
        touch "$root/etc/machine-id"
        mount --bind /etc/machine-id "$root/etc/machine-id"
    fi
    printf '#!/bin/sh\nexec chroot %q /usr/games/hidden-figures "$@"\n' "$root" > "$desk/installed-client"
    # The desk first sees the client refuse the server, then adds the CA as
    # a user would and starts the client again.
    printf '#!/bin/sh\nset -e\ncp %q %q\nchroot %q update-ca-certificates >/dev/null 2>&1\n' \
        "$repo/.dev-tls/ca.pem" "$root/usr/local/share/ca-certificates/hidden-figures-dev-ca.crt" \
        "$root" > "$desk/trust-dev-ca"
    chmod 755 "$desk/installed-client" "$desk/trust-dev-ca"
    export TMPDIR=/tmp XDG_RUNTIME_DIR=$desk/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Not exec: xvfb-run must not be the namespace's first process, which
    # signals sent from inside it (the X server's "ready") do not reach.
    xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24 -nolisten tcp" \
        dbus-run-session -- /usr/bin/python3 "$repo/tests/e2e/package/clean_system.py" \
        --repo "$repo" --client "$desk/installed-client" --trust-ca "$desk/trust-dev-ca" --port "$port" \
        --pictures "$pictures" --work "$desk"
    exit 0
fi

[ "$(id -u)" -eq 0 ] || skip "the clean-system test needs root (mmdebstrap, chroot, mounts)"
tools/ensure_packages.sh clean-system
for tool in mmdebstrap unshare xvfb-run dbus-run-session xdotool import node; do
    command -v "$tool" >/dev/null || skip "missing tool: $tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "missing python3-pyatspi"
unshare --net --mount --pid --fork true 2>/dev/null || skip "no namespaces can be made here"

deb=${1:-}
if [ -z "$deb" ]; then
    deb=$(tools/package.sh | tail -n 1)
fi
deb=$(realpath "$deb")
pictures=$(realpath -m "${2:-build/pictures/clean_system}")
tools/make_dev_tls.sh
tools/ensure_server.sh

# The machine's own apt sources, as its configuration names them.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$file" ] && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || skip "this machine has no apt sources"

work=$(mktemp -d -p /var/tmp hidden-figures-clean-system.XXXXXX)
root=$work/root
desk=$work/desk
cleanup() {
    # Mounts live in the test's own namespace only; should one show here,
    # nothing is deleted beneath it.
    if findmnt -rn -o TARGET | grep -q "^$work/"; then
        echo "left $work in place: something is still mounted beneath it" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
mkdir -p "$desk" "$pictures"
rm -f "$pictures"/*.png

name=$(basename "$deb")
started=$(date +%s)
# dpkg's counts before and after the package: what it brings along.
mmdebstrap --variant=apt --quiet bookworm "$root" "${sources[@]}" \
    --customize-hook="copy-in $deb /root" \
    --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Installed-Size}\n' > $work/before" \
    --customize-hook="chroot \"\$1\" sh -c 'cd /root && apt-get install -y -q --no-install-recommends ./$name' > $work/install.log" \
    --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Installed-Size}\n' > $work/after"
installed=$(date +%s)

sum() { awk '{ s += $1 } END { print s }' "$1"; }
echo "package: $(du -k "$deb" | cut -f1) KiB; installed: $(chroot "$root" dpkg-query -W -f='${Installed-Size}' hidden-figures) KiB"
echo "brought along: $(($(wc -l < "$work/after") - $(wc -l < "$work/before") - 1)) packages," \
    "$((($(sum "$work/after") - $(sum "$work/before")) / 1024)) MiB installed"
echo "clean system made and the package installed in $((installed - started)) s;" \
    "apt-get: $(grep -m1 '^Need to get' "$work/install.log" || echo 'nothing to download')"

# The installed program answers without a display.
env -u DISPLAY -u WAYLAND_DISPLAY chroot "$root" /usr/games/hidden-figures --version

CLEAN_SYSTEM_INSIDE=1 unshare --net --mount --pid --fork --mount-proc "$repo/tools/clean_system_test.sh" "$root" "$desk" "$pictures"
echo "the installed client reached a room $(($(date +%s) - installed)) s later; pictures in $pictures"
