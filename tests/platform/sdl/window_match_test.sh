#!/usr/bin/env bash
# A match in the real window, typed as players would: the title, the
# questions, both key menus, a round aimed and fired, F12 while the shells fly
# with player 2's key menu, the restarted round, and F1 at the end with exit
# status 0. The landscape is random, so nothing here depends on a hit; the
# text screens must look exactly as the headless driver shows them.
source "$(dirname "$0")/lib.sh"

headless expected <<SCRIPT
$names_script
type Anna
key Enter
type Bert
key Enter
type 3
key Enter
snap menu1
key Enter
snap menu2
key Enter
key w w w w w w w w w w w w w w w w a w w w w w w
key 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9
key Space 0
wait 1.5
key F12
wait 0.5
snap menu3
key Enter
wait 3
key F1
SCRIPT

start_x 1280x960
to_the_names
xdotool type --delay 80 Anna
keys Return
xdotool type --delay 80 Bert
keys Return 3 Return
"$PROBE" match text "$work/expected/menu1.png" 120 || fail "no key menu for player 1"
keys Return
"$PROBE" match text "$work/expected/menu2.png" 120 || fail "no key menu for player 2"
keys Return

# The round: both aim at 80° with 60 m/s, each with their own keys, and fire.
"$PROBE" wait-text battle "Anna" 120 || fail "no battle screen"
left=(w w w w w w w w w w w w w w w w a w w w w w w)
right=(KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior
       KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior
       KP_Begin KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior)
keys "${left[@]}"
keys "${right[@]}"
"$PROBE" wait-text battle "Winkel: 80°" 120 2 || fail "the angles did not reach 80°"
"$PROBE" wait-text battle "Stärke: 60m/s" 120 2 || fail "the speeds did not reach 60 m/s"
keys space KP_Insert
# F12 once the shells are seen flying: the picture changes twice (the panel
# may change once as the keys are confirmed; the shells move at every step).
"$PROBE" wait-change battle 120 || fail "no shells flew"
"$PROBE" wait-change battle 120 || fail "no shells flew"
keys F12
"$PROBE" match text "$work/expected/menu3.png" 120 || fail "F12 did not open player 2's key menu"
keys Return

# The round starts again with the angles of the abandoned shot.
"$PROBE" wait-text battle "Winkel: 80°" 120 2 || fail "the round did not start again"
keys F1
end_ok F1
echo "PASSED"
