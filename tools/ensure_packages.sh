#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset scripts need,
# but only those that are missing, so a prepared machine pays nothing.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config git openssl curl
    qt6-base-dev qt6-websockets-dev qt6-svg-dev libqt6opengl6-dev
    libsdl2-mixer-dev libtomlplusplus-dev libmsgpack-cxx-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-wqy-microhei xvfb xauth sox lame espeak-ng
    clang-19 libclang-rt-19-dev clang-format
    nodejs npm valgrind
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$pkg")
done

# A machine that has node from elsewhere (not Debian's package) keeps it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    filtered=()
    for pkg in "${missing[@]}"; do
        case "$pkg" in nodejs|npm) ;; *) filtered+=("$pkg") ;; esac
    done
    missing=("${filtered[@]+"${filtered[@]}"}")
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
