#!/usr/bin/env bash
# Installs the development server's npm packages from the lock file and
# compiles it, each only when something changed.
set -euo pipefail
# npx and npm would otherwise print a notice of newer npm versions.
export NPM_CONFIG_UPDATE_NOTIFIER=false
cd "$(dirname "$0")/../server"
[ -f package.json ] || exit 0
stamp=node_modules/.installed-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
    npm ci --legacy-peer-deps --no-audit --no-fund --no-update-notifier --loglevel=error >/dev/null
    cp package-lock.json "$stamp"
fi
if [ -f tsconfig.json ]; then
    # dist/.built lists the sources of the last build, so that a removed or
    # renamed source (whose old output, a test perhaps, would linger) rebuilds
    # dist/ from scratch as well as a changed one does.
    sources=$(find src -name '*.ts' | LC_ALL=C sort)
    newest_source=$(find src -name '*.ts' -newer dist/.built 2>/dev/null | head -n 1 || true)
    if [ ! -f dist/.built ] || [ -n "$newest_source" ] || [ tsconfig.json -nt dist/.built ] \
        || [ "$sources" != "$(cat dist/.built)" ]; then
        rm -rf dist
        npx --no-install tsc -p tsconfig.json
        printf '%s\n' "$sources" > dist/.built
    fi
fi
