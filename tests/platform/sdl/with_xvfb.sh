#!/usr/bin/env bash
# Runs a test program with DISPLAY on an X server of its own (Xvfb); without
# Xvfb it runs without a display and the tests that need one skip themselves.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed (tools/install-deps.sh installs it): display tests skip"
    unset DISPLAY
    exec "$@"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-xvfb.XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# The server is waited for, so that its lock and socket are gone before
# another test can be given the same display number.
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
cd "$work"
"$@"
