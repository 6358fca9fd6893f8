#!/usr/bin/env bash
# Installs what is missing, then configures and builds the client into build/.
# Shared by ./run and ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/ensure_packages.sh
tools/make_dev_tls.sh
tools/ensure_server.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -Wno-dev \
    -DEXTRA_TRUSTED_CA_FILE="$PWD/.dev-tls/ca.pem" >/dev/null
cmake --build build -j "$jobs" -- --quiet
