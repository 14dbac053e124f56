#!/usr/bin/env bash
# tolmark-headless under a memory limit: a script of /dev/zero is refused by
# its first line, and a script of any length runs in the same memory.
#   memory_limit_test.sh HEADLESS
set -uo pipefail
exe=$1
# The sanitizers reserve terabytes of address space; no limit fits them.
case "$(ldd "$exe" 2>/dev/null)" in *libasan*|*libtsan*) echo "SKIPPED: a sanitizer build"; exit 77 ;; esac
work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

(ulimit -v 200000; exec "$exe" --out "$work/zero" /dev/zero) 2>"$work/zero.err"
status=$?
[ "$status" -eq 2 ] || fail "/dev/zero: status $status, wanted 2: $(head -c 300 "$work/zero.err")"
grep -q 'line 1: the line is longer than 65536 bytes' "$work/zero.err" || fail "/dev/zero: $(head -c 300 "$work/zero.err")"

# Endless short lines: the script is read as the game takes its keys, so
# after F1 the rest is never read, and keys that go on for ever go on in the
# same memory until they are stopped.
yes 'key F1' | (ulimit -v 30000; exec "$exe" --out "$work/yes" /dev/stdin) 2>"$work/yes.err"
status=${PIPESTATUS[1]}
[ "$status" -eq 0 ] || fail "endless script after F1: status $status, wanted 0: $(head -c 300 "$work/yes.err")"
yes 'key a' | (ulimit -v 30000; exec timeout 3 "$exe" --out "$work/yes" /dev/stdin) 2>"$work/yes.err"
status=${PIPESTATUS[1]}
[ "$status" -eq 124 ] || fail "endless keys: status $status, wanted 124 (still running): $(head -c 300 "$work/yes.err")"
echo "PASSED"
