#!/usr/bin/env bash
# The game's command line from outside: --help and --version answer and leave
# with status 0 (1 when their text cannot be written), anything else gets one
# line on stderr and status 2. None of
# them opens a window: DISPLAY points at no server, so a window asked for
# would end the run with status 1 and "no display".
# Usage: game_command_line.sh <tolmark>
set -uo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run ARGS...: status in $status, output in $work/out and $work/err.
run() {
    env -u WAYLAND_DISPLAY DISPLAY=:9999 XDG_RUNTIME_DIR="$work/no-runtime" SDL_AUDIODRIVER=dummy \
        timeout 20 "$game" "$@" >"$work/out" 2>"$work/err"
    status=$?
}

run --help
[ "$status" = 0 ] || fail "--help: status $status ($(cat "$work/err"))"
grep -q '^Usage: tolmark' "$work/out" || fail "--help: no usage line"
grep -q -- '--window' "$work/out" || fail "--help does not name --window"
[ -s "$work/err" ] && fail "--help wrote to stderr: $(cat "$work/err")"

run --version
[ "$status" = 0 ] || fail "--version: status $status"
grep -Eqx 'tolmark [0-9]+\.[0-9]+\.[0-9]+' "$work/out" ||
    fail "--version printed: $(cat "$work/out")"

for bad in --bogus -x --window=1 extra; do
    run "$bad"
    [ "$status" = 2 ] || fail "$bad: status $status, wanted 2 ($(cat "$work/err"))"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "$bad: not one line on stderr: $(cat "$work/err")"
    grep -q -- "'$bad'" "$work/err" || fail "$bad: the line does not name it: $(cat "$work/err")"
    grep -q -- '--help' "$work/err" || fail "$bad: the line does not point to --help"
    [ -s "$work/out" ] && fail "$bad: wrote to stdout"
done

# Control bytes in a bad argument are shown escaped, never sent to the terminal.
run $'\e[2J--x'
[ "$status" = 2 ] || fail "escape in an option: status $status"
grep -qF "unexpected argument '\x1B[2J--x'" "$work/err" || fail "escape in an option: $(cat -v "$work/err")"
grep -q $'\e' "$work/err" && fail "escape in an option: a raw escape byte on stderr"

# A help or version that cannot be written is a failure, said on stderr.
for option in --help --version; do
    env DISPLAY=:9999 timeout 20 "$game" "$option" >/dev/full 2>"$work/err"
    status=$?
    [ "$status" = 1 ] || fail "$option >/dev/full: status $status, wanted 1"
    grep -q "^tolmark: cannot write the .*: No space left on device$" "$work/err" ||
        fail "$option >/dev/full: $(cat "$work/err")"
done

# The check itself: without an option the game does try the display, and
# says which one it tried.
run --window
[ "$status" = 1 ] && grep -q 'no display' "$work/err" ||
    fail "--window with no display: status $status, $(cat "$work/err")"
grep -q 'DISPLAY=:9999' "$work/err" || fail "--window with no display does not name it: $(cat "$work/err")"

[ "$failures" = 0 ] || exit 1
echo "PASSED"
