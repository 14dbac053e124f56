#!/usr/bin/env bash
# tolmark.exe under wine shows the title exactly as the Linux program shows it
# in a window of the same size, pixel for pixel; a key goes on to the sound
# question, and F1 ends the program with status 0 without any window
# appearing (the command it runs opens no console window).
source "$(dirname "$0")/lib.sh"

headless expected <<'SCRIPT'
wait 3
snap title
key Space
snap question
key F1
SCRIPT

# A whole multiple of 640x480, so that both programs scale without blending.
start_x 1280x960

start_game
"$PROBE" match title "$work/expected/title.png" 120 || fail "the Linux program shows no title"
"$PROBE" save "$work/linux.ppm" || fail "cannot read the Linux window"
keys F1
end_ok "F1 in the Linux program"

# A server of its own for wine: the Linux window leaves the server without
# a keyboard focus when it goes.
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
rm -f "$work/display"
start_x 1280x960
start_wine_game
"$PROBE" match title "$work/expected/title.png" 120 || fail "the title under wine is not the framebuffer's"
"$PROBE" save "$work/wine.ppm" || fail "cannot read the wine window"
cmp -s "$work/linux.ppm" "$work/wine.ppm" ||
    fail "the title under wine differs from the Linux window's ($(cmp "$work/linux.ppm" "$work/wine.ppm" 2>&1 | head -n1))"
xprop -name Tolmark WM_NAME | grep -q '"Tolmark"' || fail "the window title is not Tolmark"

keys space
"$PROBE" match text "$work/expected/question.png" 120 || fail "the sound question did not follow the title"
watch_maps
keys F1
end_ok "F1"
sleep 0.5
kill "$xev_pid" 2>/dev/null || true
[ "$(mapped_windows)" = 0 ] ||
    fail "F1 showed $(mapped_windows) window(s): $(grep -A1 '^MapNotify' "$work/maps.log" | head -n 6)"
grep -q "no sound" "$work/game.err" && fail "no sound under wine: $(cat "$work/game.err")"
echo "PASSED"
