#!/usr/bin/env bash
# Checks tests/fuzz/run_fuzzer.sh with stand-in fuzz targets: a failing input
# is kept and its path printed, the run fails, and a missing target skips.
set -euo pipefail
runner=$(cd "$(dirname "$0")" && pwd)/run_fuzzer.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
fail() { echo "FAIL: $*"; exit 1; }

# A stand-in target that "finds" an input of the given kind and exits with the given status.
stand_in() { # name kind status
    cat > "$work/$1" <<SCRIPT
#!/usr/bin/env bash
for arg in "\$@"; do
    case "\$arg" in -artifact_prefix=*) prefix=\${arg#-artifact_prefix=} ;; esac
done
printf 'bad input' > "\${prefix}$2-0123abcd"
exit $3
SCRIPT
    chmod +x "$work/$1"
}

stand_in crashing_fuzzer crash 1
set +e
output=$("$runner" "$work/crashing_fuzzer" "$work/corpus" 1 "$work/artifacts" 2>&1)
status=$?
set -e
[ "$status" -ne 0 ] || fail "a crash did not fail the run"
[ -f "$work/artifacts/crashing_fuzzer/crash-0123abcd" ] || fail "the crash input was not kept"
grep -qF "$work/artifacts/crashing_fuzzer/crash-0123abcd" <<<"$output" ||
    fail "the kept input's path was not printed"

# An out-of-memory input left behind by a run that still exits 0 fails too.
stand_in quiet_fuzzer oom 0
set +e
"$runner" "$work/quiet_fuzzer" "$work/corpus" 1 "$work/artifacts" >/dev/null 2>&1
status=$?
set -e
[ "$status" -ne 0 ] || fail "a kept oom input did not fail the run"
[ -f "$work/artifacts/quiet_fuzzer/oom-0123abcd" ] || fail "the oom input was not kept"

set +e
"$runner" "$work/not_built_fuzzer" "$work/corpus" 1 "$work/artifacts" >/dev/null 2>&1
status=$?
set -e
[ "$status" -eq 77 ] || fail "a missing target gave $status, not the skip code 77"
echo "run_fuzzer.sh: all checks passed"
