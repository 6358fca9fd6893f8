#!/usr/bin/env bash
# Installs the Debian packages that the build needs, but only those that are
# missing, so a prepared machine pays nothing. Then makes sure Node.js is at
# least version 20 (the development server's room framework needs it).
#
#   tools/ensure_packages.sh run           what ./run needs: the client and the server
#   tools/ensure_packages.sh run-processes what ./run --processes N needs: also Redis,
#                                          which the server processes share
#   tools/ensure_packages.sh package       also what makes and checks the Debian package
#   tools/ensure_packages.sh clean-system  also what the package's clean-system test takes
#   tools/ensure_packages.sh               everything ./test needs: also the tests,
#                                          benchmarks, fuzzing toolchain, asset scripts
#                                          and package checks
set -euo pipefail

# What building and running the client and the development server takes.
RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config git openssl
    qt6-base-dev qt6-websockets-dev qt6-svg-dev libqt6opengl6-dev
    libsdl2-mixer-dev libtomlplusplus-dev libmsgpack-cxx-dev
    fonts-wqy-microhei
    nodejs npm
)
# What the development server takes to spread its rooms over processes: they
# share a Redis started on a free loopback port with its data in a temporary
# folder (a system-wide Redis service is neither needed nor used).
PROCESSES_PACKAGES=(redis-server)
# What only the tests, benchmarks, fuzz targets and asset scripts take.
TEST_PACKAGES=(
    curl libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick dbus at-spi2-core python3-pyatspi
    sox lame espeak-ng
    clang-19 libclang-rt-19-dev clang-format valgrind
)
# What making and checking the Debian package takes (tools/package.sh; the
# tests build and lint it too).
PACKAGE_PACKAGES=(dpkg-dev file lintian appstream desktop-file-utils)
# What the clean system that the package is tried on takes
# (tools/clean_system_test.sh): the system itself, the X display and the
# desk that drives the client through its accessibility tree.
CLEAN_SYSTEM_PACKAGES=(mmdebstrap xvfb xauth xdotool imagemagick dbus at-spi2-core python3-pyatspi)

case "${1:-test}" in
    run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
    run-processes) PACKAGES=("${RUN_PACKAGES[@]}" "${PROCESSES_PACKAGES[@]}") ;;
    package) PACKAGES=("${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
    clean-system) PACKAGES=("${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${CLEAN_SYSTEM_PACKAGES[@]}") ;;
    test) PACKAGES=("${RUN_PACKAGES[@]}" "${PROCESSES_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}") ;;
    *)
        echo "usage: $0 [run|run-processes|package|clean-system|test]" >&2
        exit 2
        ;;
esac

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$pkg")
done

# A machine that has node from elsewhere (not Debian's package) keeps it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    filtered=()
    for pkg in "${missing[@]}"; do
        case "$pkg" in nodejs | npm) ;; *) filtered+=("$pkg") ;; esac
    done
    missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    $SUDO apt-get update -qq >/dev/null
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian 12's own nodejs is version 18. The npm package "node" ships the
# official Node.js binaries; a global install puts one before Debian's on the
# PATH (npm's global prefix is /usr/local on Debian).
node_major=$(node --version 2>/dev/null | sed -n 's/^v\([0-9][0-9]*\)\..*/\1/p')
if [ -z "$node_major" ] || [ "$node_major" -lt 20 ]; then
    echo "Installing Node.js 20 with npm (found: $(node --version 2>/dev/null || echo none))"
    $SUDO npm install --global --no-audit --no-fund --no-update-notifier --loglevel=error node@20 >/dev/null
    hash -r
fi
