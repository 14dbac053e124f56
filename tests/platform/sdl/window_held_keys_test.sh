#!/usr/bin/env bash
# Both players hold a key at once in the real window: blue holds w, red then
# holds the keypad's 9 (Num Lock off). Each key repeats on its own, the
# second press taking nothing from the first, and each stops at its release.
source "$(dirname "$0")/lib.sh"

headless expected <<SCRIPT
$names_script
SCRIPT

# The angles of both players as the battle screen shows them, blue's first.
angles() {
    "$PROBE" text battle | grep -o 'Winkel: *-\?[0-9]*' | grep -o -- '-\?[0-9]*$' | tr '\n' ' '
}

start_x 1280x960
to_the_names
keys A Return B Return 3 Return Return Return
"$PROBE" wait-text battle "Winkel: 0°" 120 2 || fail "no battle screen"

xdotool keydown w
sleep 0.3
xdotool keydown KP_Prior
sleep 1.0
xdotool keyup KP_Prior
sleep 0.3
xdotool keyup w
sleep 0.5
read -r blue red <<<"$(angles)"
echo "angles after the holds: blue $blue, red $red"
# A key that did not repeat gives 5 once; each repeats many times in a second
# at any usual rate (the server's own is taken, typically 25 a second).
[ "$blue" -ge 30 ] || fail "blue's held w did not repeat on its own (angle $blue)"
[ "$red" -ge 30 ] || fail "red's held keypad 9 did not repeat on its own (angle $red)"
[ "$blue" -gt "$red" ] || fail "blue held longer than red but has $blue against $red"
sleep 1
[ "$(angles)" = "$blue $red " ] || fail "the angles moved after the keys were released: $(angles)"
keys F1
end_ok F1
echo "PASSED"
