#!/usr/bin/env bash
# F1 pressed together with F12 while the shells fly, in either order and with
# no delay between the two (so both arrive in one pass of the window's
# events): the game ends with status 0 and never stays in player 2's key menu.
source "$(dirname "$0")/lib.sh"

headless expected <<SCRIPT
$names_script
SCRIPT

start_x 1280x960
for order in "F12 F1" "F1 F12"; do
    to_the_names
    xdotool type --delay 80 Anna
    keys Return
    xdotool type --delay 80 Bert
    keys Return 3 Return
    "$PROBE" wait-text text "Spieler 1: Anna" 120 || fail "no key menu for player 1"
    keys Return
    "$PROBE" wait-text text "Spieler 2: Bert" 120 || fail "no key menu for player 2"
    keys Return
    "$PROBE" wait-text battle "Anna" 120 || fail "no battle screen"
    # Both aim high and fast, so the shells fly for seconds.
    keys w w w w w w w w w w w w w w w w a w w w w w w
    keys KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior \
         KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Begin KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior KP_Prior
    "$PROBE" wait-text battle "Stärke: 60m/s" 120 2 || fail "the speeds did not reach 60 m/s"
    keys space KP_Insert
    "$PROBE" wait-change battle 120 || fail "no shells flew"
    "$PROBE" wait-change battle 120 || fail "no shells flew"
    # shellcheck disable=SC2086
    xdotool key --delay 0 $order
    end_ok "$order in flight"
done
echo "PASSED"
