#!/usr/bin/env bash
# Typed characters arrive in their case and in code page 437, as a German
# keyboard types them; the keypad's digits give digits with Num Lock off and
# on, once each; the line's cursor blinks.
source "$(dirname "$0")/lib.sh"

headless expected <<'SCRIPT'
wait 3
snap title
key Space
snap question
key n
snap prompt
type Jörg Äb°
key 1 2 3 1 2 3 0
snap name
key F1
SCRIPT

start_x 1280x960
start_game
"$PROBE" match title "$work/expected/title.png" 120 || fail "no title"
keys space
"$PROBE" match text "$work/expected/question.png" 120 || fail "no sound question"
keys n
"$PROBE" match text "$work/expected/prompt.png" 120 || fail "no name question"

# The line's cursor blinks where the name will go (row 2, column 27), in the
# blue the name is typed in; the framebuffer itself never holds it.
for colour in 1 0 1; do
    "$PROBE" wait-colour text $((26 * 8 + 3)) $((16 + 13)) "$colour" 60 ||
        fail "the input cursor does not blink in blue (colour $colour never came)"
done

# Keys for ö, ä and ° with their shifted forms, as on a German layout.
o=$("$PROBE" map-key odiaeresis Odiaeresis)
a=$("$PROBE" map-key adiaeresis Adiaeresis)
deg=$("$PROBE" map-key degree degree)
sleep 0.5  # let the server's new key map reach the game before the keys do
keys shift+j "$o" r g space shift+"$a" b "$deg"
# The keypad with Num Lock off (the server starts with it off), then on.
keys KP_End KP_Down KP_Next
keys Num_Lock
keys KP_End KP_Down KP_Next KP_Insert
keys Num_Lock
"$PROBE" match text "$work/expected/name.png" 120 || fail "the typed name does not read 'Jörg Äb°1231230'"

# F1 while a line is typed acts once the line is done.
keys F1
poll 5 ended "$game_pid" || keys Return
wait_exit 120
[ "$game_status" -eq 0 ] || fail "F1 ended the game with status $game_status"
echo "PASSED"
