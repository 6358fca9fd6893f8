#!/usr/bin/env bash
# Installs what is missing (everything the tests need too), checks Node.js,
# then configures and builds the client, its tests and the server into build/.
# ./test's first step; ./run builds only the client, into build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure_packages.sh
tools/check_node.sh
tools/make_dev_tls.sh
tools/ensure_server.sh
jobs=${BUILD_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -Wno-dev \
    -DEXTRA_TRUSTED_CA_FILE="$PWD/.dev-tls/ca.pem" >/dev/null
cmake --build build -j "$jobs" -- --quiet
