#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for longer than ./test does, on
# every core: tools/fuzz.sh [seconds per target, default 600].
# Inputs that crash, hang or run out of memory are kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
case "$seconds" in
'' | *[!0-9]*)
    echo "usage: tools/fuzz.sh [seconds per target]" >&2
    exit 2
    ;;
esac
tools/ensure_packages.sh
jobs=$(nproc)
CC=clang-19 CXX=clang++-19 cmake -S . -B build/fuzz -G Ninja -Wno-dev \
    -DCLIENT_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$jobs" -- --quiet
status=0
for source in tests/fuzz/*_fuzzer.cpp; do
    target=$(basename "$source" .cpp)
    echo "== $target: $seconds s on $jobs cores"
    tests/fuzz/run_fuzzer.sh "build/fuzz/tests/fuzz/$target" "tests/fuzz/corpus/$target" \
        "$seconds" build/fuzz/artifacts "$jobs" || status=1
done
exit $status
