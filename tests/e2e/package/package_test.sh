#!/usr/bin/env bash
# The package's tests.
#
#   package_test.sh <repository> lint
#       tools/package.sh builds the Debian package (a Release build of the
#       client alone, about a minute and a half on two cores) and lints it;
#       then the packaged program, unpacked, must answer --help and --version
#       on a machine without a display. In ./test only with PACKAGE_TEST=1
#       (.ci/run sets it); otherwise the short form below runs instead.
#   package_test.sh <repository> files
#       The short form for every ./test: what the package carries besides the
#       program (AppStream metadata, man page, copyright) is checked as the
#       package build checks it, without building.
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
if [ "$2" = files ]; then
    for tool in appstreamcli groff; do
        command -v "$tool" >/dev/null || { echo "skipped: missing tool $tool"; exit 77; }
    done
    appstreamcli validate --no-net --explain "$repo"/packaging/*.metainfo.xml
    # The man page must format without a warning.
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 -T utf8 "$repo/packaging/hidden-figures.6" 2>&1)
    [ -z "$warnings" ] || { echo "FAIL: the man page: $warnings"; exit 1; }
    # Every folder of assets that the package installs has its origin said.
    for folder in $(cd "$repo" && find assets -mindepth 1 -maxdepth 1 -type d | sort); do
        grep -q "^Files:.*$folder" "$repo/packaging/copyright" ||
            { echo "FAIL: packaging/copyright says nothing of $folder"; exit 1; }
    done
    echo "metadata, man page and copyright pass"
    exit 0
fi
if [ "${PACKAGE_TEST:-}" != 1 ]; then
    echo "skipped: building the package is a Release build of its own; tools/package.sh"
    echo "builds and lints it, and ./test runs this with PACKAGE_TEST=1 (as .ci/run does)"
    exit 77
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
