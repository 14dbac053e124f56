#!/usr/bin/env bash
# The computer player in the real window: a whole match against it (blue is
# typed here and never hits; red, the computer at level 5, types its name,
# takes its keys and shoots until it wins), then a match of two computers
# that plays and ends by itself after the title's key.
source "$(dirname "$0")/lib.sh"

headless expected <<< "$names_script"
start_x 1280x960
case_name="against the computer"
start_game --window --computer=5
"$PROBE" match title "$work/expected/title.png" 120 || fail "no title"
keys space
"$PROBE" wait-text text "Sound? [y/n]" 120 || fail "no sound question"
keys n
"$PROBE" wait-text text "Name Of The Player Left:" 120 || fail "no name question"
xdotool type --delay 80 Anna
keys Return
"$PROBE" wait-text text "Name Of The Player Right: Computer" 120 || fail "the computer did not type its name"
"$PROBE" wait-text text "Input The Score Maximum:" 120 || fail "no score maximum question"
keys 1 Return
"$PROBE" wait-text text "[F11]" 120 || fail "no key menu for blue"
keys Return
# The computer takes its keys in its own menu; the battle follows.
"$PROBE" wait-text battle "Computer" 120 || fail "the computer did not leave its key menu"
# Blue confirms angle 0 and speed 0 every round: its shell drops at its own
# gun, so only the computer's win ends the match, and then any key ends the
# game (a Space of this loop may be that key).
end=$((SECONDS + 300))
until "$PROBE" wait-text battle "Red won." 1 >/dev/null 2>&1 || ended "$game_pid"; do
    [ "$SECONDS" -ge "$end" ] && fail "the computer did not win within five minutes"
    keys space
    sleep 2
done
ended "$game_pid" || keys x
end_ok "a key after the winner's message"

case_name="two computers"
start_game --window --computer-side=both --computer=5
"$PROBE" match title "$work/expected/title.png" 120 || fail "no title"
keys space
wait_exit 600
[ "$game_status" -eq 0 ] || fail "the match of two computers ended with status $game_status"
echo "PASSED"
