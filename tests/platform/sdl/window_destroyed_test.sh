#!/usr/bin/env bash
# A window destroyed by another program (xdotool windowclose), or a game whose
# connection the server ends (a window manager's kill, xkill), ends the game
# as the close button does: status 0, no X error. With openbox and without a
# window manager, full-screen and framed.
source "$(dirname "$0")/lib.sh"

# run_case WM HOW [OPTION]: WM is openbox or none; HOW destroy or kill.
run_case() {
    set -- "$1" "$2" "${3:-}"
    case_name="$1 $2${3:+ $3}"
    # Framed by openbox, 1280x960 would leave a window a little less than twice
    # 640x480, scaled smoothly, whose text the probe cannot read; on
    # 1920x1080 the window is more than twice as large.
    if [ "$1" = openbox ] && [ -n "$3" ]; then start_x 1920x1080; else start_x 1280x960; fi
    [ "$1" = openbox ] && start_wm
    start_game ${3:+"$3"}
    "$PROBE" wait-text title "presents" 120 || fail "the title did not appear"
    case $2 in
        destroy) xdotool windowclose "$(xdotool search --name '^Tolmark$' | head -n1)" ;;
        kill) "$PROBE" kill-client || fail "no window to kill" ;;
    esac
    end_ok "the $2"
    if grep -q 'X Error\|BadWindow\|X connection' "$work/game.err"; then
        fail "an X error on stderr: $(cat "$work/game.err")"
    fi
    kill "$xvfb_pid" ${wm_pid:+"$wm_pid"} 2>/dev/null || true
    wait "$xvfb_pid" ${wm_pid:+"$wm_pid"} 2>/dev/null || true
    wm_pid="" xvfb_pid="" case_name=""
}

for wm in openbox none; do
    for how in destroy kill; do
        run_case "$wm" "$how"
        run_case "$wm" "$how" --window
    done
done
echo "PASSED"
