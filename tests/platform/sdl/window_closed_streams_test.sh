#!/usr/bin/env bash
# The game started with standard descriptors closed (as a launcher or a
# service manager may start it): the title comes and F1 ends it with status 0.
# Its start-up line about the missing sound must not land in the X
# connection, which would otherwise get descriptor 2 and wait for ever.
source "$(dirname "$0")/lib.sh"

headless expected <<'SCRIPT'
wait 3
snap title
key F1
SCRIPT

start_x 1280x960
for closed in "2>&-" "1>&-" "0<&- 1>&- 2>&-"; do
    case_name="with $closed"
    # shellcheck disable=SC2016
    (cd "$work" && eval 'exec env SDL_AUDIODRIVER=dummy "$GAME" --window' "$closed") &
    game_pid=$!
    "$PROBE" wait-window 120 || fail "the game window did not appear"
    "$PROBE" match title "$work/expected/title.png" 120 || fail "no title"
    keys F1
    end_ok "F1"
    poll 60 sh -c '! xwininfo -name Tolmark' || fail "the window stayed"
done
echo "PASSED"
