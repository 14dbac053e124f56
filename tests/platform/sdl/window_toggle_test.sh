#!/usr/bin/env bash
# Alt+Enter switches to a window of the largest 4:3 size that fits (here
# 1280x960, so that the picture scales by a whole factor) and back to full
# screen; the picture stays whole, and the game never sees
# the key (the title, which any key would end, stays).
source "$(dirname "$0")/lib.sh"

headless expected <<'SCRIPT'
wait 3
snap title
key F1
SCRIPT

start_x 1600x960
start_game
"$PROBE" match title "$work/expected/title.png" 120 || fail "no title"

keys alt+Return
poll 60 width_is 1280 ||
    fail "Alt+Enter did not make a 1280x960 window (width $(window_width))"
xwininfo -name Tolmark | grep -q "Height: 960" || fail "the window is not 960 high"
"$PROBE" match title "$work/expected/title.png" 120 || fail "the title is not whole in the window"

keys alt+Return
poll 60 width_is 1600 ||
    fail "Alt+Enter did not go back to full screen (width $(window_width))"
"$PROBE" match title "$work/expected/title.png" 120 || fail "the title did not stay: the game saw Enter"

keys F1
end_ok F1
echo "PASSED"
