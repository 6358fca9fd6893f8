#!/usr/bin/env bash
# The package's tests.
#
#   package_test.sh <repository> lint
#       The short form, for every ./test: tools/package.sh builds the Debian
#       package (a Release build of the client alone) and lints it; then the
#       packaged program, unpacked, must answer --help and --version on a
#       machine without a display.
#   package_test.sh <repository> clean-system <pictures folder>
#       tools/clean_system_test.sh: the package installed on a clean Debian 12
#       and driven into a room. It takes a minute or two besides the package
#       build and downloads about 90 MB from the Debian archive, so it runs
#       only when CLEAN_SYSTEM_TEST=1 and is skipped otherwise.
set -euo pipefail
repo=$1
if [ "$2" = clean-system ]; then
    if [ "${CLEAN_SYSTEM_TEST:-}" != 1 ]; then
        echo "skipped: the clean-system test takes minutes and downloads from the Debian archive;"
        echo "run tools/clean_system_test.sh, or this test with CLEAN_SYSTEM_TEST=1"
        exit 77
    fi
    exec "$repo/tools/clean_system_test.sh" "" "$3"
fi
for tool in dpkg-deb lintian appstreamcli cpack; do
    command -v "$tool" >/dev/null || { echo "skipped: missing tool $tool"; exit 77; }
done
# A build of its own runs beside the other tests: two jobs unless told.
deb=$(BUILD_JOBS=${BUILD_JOBS:-2} "$repo/tools/package.sh" | tail -n 1)
case "$deb" in
    "$repo"/*) ;;
    *) deb=$repo/$deb ;;
esac
echo "package $deb: $(du -k "$deb" | cut -f1) KiB, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
program=$unpacked/usr/games/hidden-figures
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }

version=$(run --version)
expected="hidden-figures $(sed -n 's/^project(.* VERSION \([0-9.]*\)).*/\1/p' "$repo/CMakeLists.txt")"
case "$version" in
    "$expected"*) echo "--version: $version" ;;
    *) echo "FAIL: --version printed '$version', expected '$expected ...'"; exit 1 ;;
esac
help=$(run --help)
for wanted in "用法：hidden-figures" "--help" "--version"; do
    case "$help" in
        *"$wanted"*) ;;
        *) echo "FAIL: --help lacks '$wanted':"; echo "$help"; exit 1 ;;
    esac
done
echo "--help and --version answer without a display"
