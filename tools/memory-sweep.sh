#!/usr/bin/env bash
# The game's start under a sweep of address-space limits (ulimit -v), each in
# a child process of its own on a private X server (Xvfb): prints, for every
# limit, the exit status and the last line on stderr, then the bands of
# limits that gave the same outcome. A run that reaches the title is stopped
# after a few seconds (status 124).
#   tools/memory-sweep.sh GAME [FROM [TO [STEP]]]   (KiB; default 18000 42000 100)
set -uo pipefail
game=$1
from=${2:-18000}
to=${3:-42000}
step=${4:-100}
work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-sweep.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

last=""
band_from=""
report() { [ -n "$last" ] && printf '%6s-%-6s KiB  %s\n' "$band_from" "$1" "$last" >>"$work/bands"; }
for ((limit = from; limit <= to; limit += step)); do
    (ulimit -v "$limit"; exec env SDL_AUDIODRIVER=dummy timeout -s KILL 6 "$game" --window) >/dev/null 2>"$work/err"
    status=$?
    line=$(tail -n1 "$work/err" | cut -c1-100)
    # 137: still running after 6 s, stopped (the title was reached).
    [ "$status" -eq 137 ] && line="(ran; stopped)"
    outcome="status $status: $line"
    echo "$limit KiB: $outcome"
    if [ "$outcome" != "$last" ]; then
        report $((limit - step))
        last=$outcome
        band_from=$limit
    fi
done
report "$to"
echo "--- bands"
cat "$work/bands"
