#!/usr/bin/env bash
# Closing the window ends the program at once, with status 0.
source "$(dirname "$0")/lib.sh"

start_x 1280x960
start_game
"$PROBE" wait-text title "presents" 120 || fail "the title did not appear"
"$PROBE" close || fail "no window to close"
end_ok "closing the window"
echo "PASSED"
