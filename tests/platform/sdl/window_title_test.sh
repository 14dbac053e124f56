#!/usr/bin/env bash
# The game starts full-screen with the title in its colours, a key ends the
# title and the sound question appears, and F1 ends the program with status 0.
source "$(dirname "$0")/lib.sh"

headless expected <<'SCRIPT'
wait 3
snap title
key Space
snap question
key F1
SCRIPT

start_x 1440x960
start_game
"$PROBE" match title "$work/expected/title.png" 120 || fail "the title is not shown as the framebuffer holds it"

# Full screen: the window covers the desktop, the 4:3 picture stands in the
# middle with black bars beside it.
xwininfo -name Tolmark | grep -q "Width: 1440" || fail "the window does not cover the desktop"
for x in 0 79 1360 1439; do
    [ "$("$PROBE" rgb "$x" 480)" = "#000000" ] || fail "the bar at x=$x is not black"
done
xprop -name Tolmark WM_NAME | grep -q '"Tolmark"' || fail "the window title is not Tolmark"
xprop -name Tolmark _NET_WM_ICON | grep -q "32 x 32" || fail "the window has no icon"

keys space
"$PROBE" match text "$work/expected/question.png" 120 || fail "the sound question did not follow the title"

keys F1
end_ok F1
echo "PASSED"
