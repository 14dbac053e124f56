#!/usr/bin/env bash
# tolmark-headless against faults from outside: closed standard descriptors,
# an output directory it cannot make (named with control bytes), an event log
# that cannot be written. Each ends with one line naming the problem, never
# with a hang or an abort.
#   headless_faults_test.sh HEADLESS
set -uo pipefail
exe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-faults.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
printf 'wait 3\nsnap title\nkey F1\n' >"$work/boss.script"

# An output directory below a file: the message shows its control bytes escaped.
timeout 60 "$exe" --out $'/dev/null/\e[2Jx' "$work/boss.script" 2>"$work/out.err"
status=$?
[ "$status" -eq 1 ] || fail "--out below a file: status $status, wanted 1"
grep -qF 'cannot make the directory "/dev/null/\x1B[2Jx"' "$work/out.err" || fail "--out below a file: $(cat -v "$work/out.err")"
grep -q $'\e' "$work/out.err" && fail "--out below a file: the message holds a raw escape byte"

# The event log on a full disk: the run stops at its first event, before the
# title's snapshot, and names the file.
mkdir -p "$work/full"
ln -s /dev/full "$work/full/events.jsonl"
timeout 60 "$exe" --out "$work/full" "$work/boss.script" 2>"$work/full.err"
status=$?
[ "$status" -eq 1 ] || fail "full disk: status $status, wanted 1"
grep -qF "cannot write \"$work/full/events.jsonl\": No space left on device" "$work/full.err" ||
    fail "full disk: $(cat "$work/full.err")"
[ -e "$work/full/title.png" ] && fail "full disk: the run went on after its first failed write"

# Closed standard descriptors: the run writes its files and ends as usual.
for closed in "0<&-" "1>&-" "2>&-" "0<&- 1>&- 2>&-"; do
    rm -rf "$work/closed"
    eval "timeout 60 \"\$exe\" --out \"\$work/closed\" \"\$work/boss.script\" $closed"
    status=$?
    [ "$status" -eq 0 ] || fail "with $closed: status $status, wanted 0"
    [ -s "$work/closed/title.png" ] && [ -s "$work/closed/events.jsonl" ] || fail "with $closed: files missing"
done
# With stderr closed, a message goes nowhere, and in particular not into a file of the run.
rm -rf "$work/closed"
printf 'key x\nprss b\n' >"$work/bad.script"
timeout 60 "$exe" --out "$work/closed" "$work/bad.script" 2>&-
status=$?
[ "$status" -eq 2 ] || fail "bad line with stderr closed: status $status, wanted 2"
grep -rq "prss" "$work/closed" 2>/dev/null && fail "bad line with stderr closed: the message went into a file of the run"

[ "$failures" -eq 0 ] || exit 1
echo "PASSED"
