#!/bin/bash
# tolmark with neither an X nor a Wayland display (and no video driver asked
# for) must say so in one line on stderr and end with status 1, at once.
set -u
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$game" \
  > "$work/out" 2> "$work/err" < /dev/null
status=$?
failed=0
if [ "$status" -ne 1 ]; then echo "FAIL: status $status, not 1"; failed=1; fi
if [ -s "$work/out" ]; then echo "FAIL: it wrote to stdout:"; cat "$work/out"; failed=1; fi
lines=$(wc -l < "$work/err")
if [ "$lines" -ne 1 ] || ! grep -q '^tolmark: ' "$work/err"; then
  echo "FAIL: stderr is not one line starting 'tolmark: ':"; cat "$work/err"; failed=1
fi
[ "$failed" -eq 0 ] && echo "ok: $(cat "$work/err")"
exit "$failed"
