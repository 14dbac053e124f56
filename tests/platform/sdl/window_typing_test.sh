#!/usr/bin/env bash
# Typed characters arrive in their case and in code page 437, as a German
# keyboard types them; the keypad's digits give digits with Num Lock off and
# on, once each; the line's cursor blinks.
source "$(dirname "$0")/lib.sh"

headless expected <<SCRIPT
$names_script
type Jörg Äb°
key 1 2 3 1 2 3 0
snap name
key F1
SCRIPT

start_x 1280x960
# Keys for ö, ä and ° with their shifted forms, as on a German layout; made
# before the game starts, so that it knows them from the first.
o=$("$PROBE" map-key odiaeresis Odiaeresis)
a=$("$PROBE" map-key adiaeresis Adiaeresis)
deg=$("$PROBE" map-key degree degree)
to_the_names

# The line's cursor blinks where the name will go (row 2, column 27), in the
# blue the name is typed in; the framebuffer itself never holds it.
for colour in 1 0 1; do
    "$PROBE" wait-colour text $((26 * 8 + 3)) $((16 + 13)) "$colour" 60 ||
        fail "the input cursor does not blink in blue (colour $colour never came)"
done

keys shift+j "$o" r g space shift+"$a" b "$deg"
# The keypad with Num Lock off (the server starts with it off), then on.
keys KP_End KP_Down KP_Next
keys Num_Lock
keys KP_End KP_Down KP_Next KP_Insert
keys Num_Lock
"$PROBE" match text "$work/expected/name.png" 120 || fail "the typed name does not read 'Jörg Äb°1231230'"

# F1 while a line is typed acts once the line is done.
keys F1 Return
end_ok F1
echo "PASSED"
