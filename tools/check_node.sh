#!/usr/bin/env bash
# Stops with one sentence unless the `node` on the PATH is Node.js 20 or newer,
# which the development server's room framework needs (Debian 12's own nodejs
# is 18).
set -euo pipefail
version=$(node --version 2>/dev/null || true)
major=$(printf '%s\n' "$version" | sed -n '1s/^v\([0-9][0-9]*\)\..*/\1/p')
if [ -z "$major" ] || [ "$major" -lt 20 ]; then
    echo "Node.js 20 or newer is needed for the development server, but the node on the PATH is ${version:-missing}: install Node.js 20 (for example with \`npm install --global node@20\`) and try again." >&2
    exit 1
fi
