#!/usr/bin/env bash
# Without a sound card tolmark.exe under wine plays silently and says so in
# one line; closing the window ends it at once, with status 0.
source "$(dirname "$0")/lib.sh"

# A home without the .asoundrc: ALSA, and so wine, finds no sound device.
export HOME="$work/home"
mkdir -p "$HOME"

start_x 1280x960
start_wine_game
"$PROBE" wait-text title "presents" 120 || fail "the title did not appear"
"$PROBE" close || fail "no window to close"
end_ok "closing the window"
[ "$(grep -c "^tolmark: no sound (.*); playing silently" "$work/game.err")" = 1 ] ||
    fail "no one-line notice of the missing sound: $(cat "$work/game.err")"
echo "PASSED"
