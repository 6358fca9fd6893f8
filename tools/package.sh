#!/usr/bin/env bash
# Builds the Debian package of the client: a Release build of the client
# alone in build/package/, packed by CPack, then checked with lintian and
# appstreamcli. Prints the package's path on its last line.
#
#   tools/package.sh
#
# Debian keeps games in /usr/games. The game server endpoint is the one source builds compile in unless
# GAME_SERVER_URL names another (wss://host:port). The package trusts the
# system's certificate authorities only, unless EXTRA_TRUSTED_CA_FILE names
# one more CA (a PEM file) to compile in.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure_packages.sh package
build=build/package
jobs=${BUILD_JOBS:-$(nproc)}

# Debian's flags: its optimisation (-O2, which also compiles a tenth faster
# than CMake's Release -O3) and hardening (fortified functions, stack
# protector, read-only relocations, immediate binding); the Release build
# type adds only NDEBUG. The program is linked without symbols (-s): the
# package carries no debug information, and CPack strips only installed
# targets, while the program is installed under its new name as a plain file.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_CXXFLAGS_MAINT_STRIP="-g"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS) -s"

# An endpoint or CA left in the cache by an earlier run must not slip into
# this package: both are set (or reset to their defaults) every time.
if [ -n "${GAME_SERVER_URL:-}" ]; then
    endpoint=(-DGAME_SERVER_URL="$GAME_SERVER_URL")
else
    endpoint=(-UGAME_SERVER_URL)
fi
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCLIENT_TESTS=OFF -DCLIENT_ASSETS_FROM_SOURCE_TREE=OFF -DCMAKE_INSTALL_BINDIR=games \
    "${endpoint[@]}" -DEXTRA_TRUSTED_CA_FILE="${EXTRA_TRUSTED_CA_FILE:-}" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$jobs" --target client package_documents -- --quiet
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/*.deb)

# Any error or warning of lintian fails the build.
lintian --fail-on error,warning "$deb"
appstreamcli validate --no-net --explain packaging/org.example.hidden_figures.metainfo.xml >/dev/null
echo "$deb"
