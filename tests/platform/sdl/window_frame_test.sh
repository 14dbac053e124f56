#!/usr/bin/env bash
# With a window manager (openbox): the framed window fits the usable desktop
# together with its frame, first with --window and after Alt+Enter from full
# screen; Alt+Enter back to a window gives the place and size the player gave
# it, not the first ones again.
source "$(dirname "$0")/lib.sh"

# geometry: "X Y WIDTH HEIGHT" of the picture (the window inside the frame).
geometry() {
    xwininfo -name Tolmark | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
# The frame's widths, left right top bottom, as openbox gives them.
frame() { xprop -name Tolmark _NET_FRAME_EXTENTS | sed -n 's/.* = \([0-9, ]*\)$/\1/p' | tr -d ','; }

# fits SCREEN_W SCREEN_H: the picture and its frame lie inside the screen.
fits() {
    local x y w h l r t b
    read -r x y w h <<<"$(geometry)"
    read -r l r t b <<<"$(frame)"
    [ -n "$b" ] || return 1
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$1" ] && [ $((y + h + b)) -le "$2" ]
}

# largest SCREEN_W SCREEN_H: the picture is 4:3, fits with its frame, and
# one step of 4x3 more would not: whole multiples of 640x480 only would give
# 640x480 on 1280x1024, where the frame leaves too little width for two times.
largest() {
    local x y w h l r t b
    fits "$1" "$2" || return 1
    read -r x y w h <<<"$(geometry)"
    read -r l r t b <<<"$(frame)"
    [ $((w * 3)) -eq $((h * 4)) ] || return 1
    [ $((w + 4 + l + r)) -gt "$1" ] || [ $((h + 3 + t + b)) -gt "$2" ]
}

for size in 1920x1080 1280x1024; do
    start_x "$size"
    start_wm
    start_game --window
    poll 60 largest "${size%x*}" "${size#*x}" ||
        fail "--window on $size: $(geometry) with the frame $(frame) is not the largest 4:3 size that fits"
    keys F1
    end_ok F1
    kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true
    wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
    wm_pid="" xvfb_pid=""
done

# Full screen first: the first Alt+Enter gives the fitting window.
start_x 1920x1080
start_wm
start_game
poll 60 width_is 1920 || fail "the game did not start full-screen (width $(window_width))"
keys alt+Return
poll 60 largest 1920 1080 || fail "Alt+Enter did not make the largest window that fits: $(geometry), frame $(frame)"

# The player moves and resizes it; full screen and back restore just that.
window=$(xdotool search --name '^Tolmark$' | head -n1)
unplaced=$(geometry)
xdotool windowsize "$window" 800 600
xdotool windowmove "$window" 100 50
# Placed: 800 wide, moved away from where it was, and staying there.
placed_now() {
    local g x y w h ux uy
    g=$(geometry)
    read -r x y w h <<<"$g"
    read -r ux uy _ <<<"$unplaced"
    [ "$w" = 800 ] && { [ "$x" != "$ux" ] || [ "$y" != "$uy" ]; } || return 1
    sleep 0.3
    [ "$(geometry)" = "$g" ]
}
poll 30 placed_now || fail "the window was not resized and moved: $(geometry), was $unplaced"
placed=$(geometry)
keys alt+Return
poll 60 width_is 1920 || fail "Alt+Enter did not go full screen again (width $(window_width))"
keys alt+Return
poll 60 geometry_is "$placed" || fail "back from full screen the window is at $(geometry), was at $placed"
keys alt+Return
poll 60 width_is 1920 || fail "a second time full screen failed"
keys alt+Return
poll 60 geometry_is "$placed" || fail "the second time back the window is at $(geometry), was at $placed"

keys F1
end_ok F1
echo "PASSED"
