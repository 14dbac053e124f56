# Shared by the real-window tests: an X server of the test's own (Xvfb), the
# game in it, keys typed with xdotool and the screen read back by sdl_probe.
# The caller sets GAME, HEADLESS and PROBE (ctest does).
set -euo pipefail

skip() {
    echo "SKIPPED: $*"
    exit 77
}

for tool in Xvfb xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-sdl.XXXXXX")
xvfb_pid=""
game_pid=""
game_status=""
wm_pid=""

cleanup() {
    local status=$?
    local running=""
    [ -n "$game_pid" ] && ! ended "$game_pid" && running=yes
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    # Wait for the server to be gone: a dying Xvfb removes its lock and socket
    # last, and would take them from a test that has just been given the same
    # display number.
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
        # Ending the server under a running game makes Xlib report an IO error.
        [ -n "$running" ] && echo "--- the game was still running; the test ended it and its X server"
        echo "--- game stderr:"; cat "$work/game.err" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A test running several cases names the one running in case_name.
case_name=""

fail() {
    echo "FAILED: ${case_name:+$case_name: }$*" >&2
    exit 1
}

# Polls a command until it succeeds, for up to $1 seconds.
poll() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.1
    done
}

# start_x WIDTHxHEIGHT: a private X server on the first free display number.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    poll 60 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# start_game [OPTION...]: the game on that display, without sound unless
# SDL_AUDIODRIVER says otherwise.
start_game() {
    (cd "$work" && exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$GAME" "$@" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    "$PROBE" wait-window 120 || fail "the game window did not appear"
}

# The process has ended (it may wait as a zombie for its status to be taken).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

# wait_exit SECONDS: waits for the game to end; its exit status in game_status.
wait_exit() {
    poll "$1" ended "$game_pid" || fail "the game did not end"
    set +e
    wait "$game_pid"
    game_status=$?
    set -e
    game_pid=""
}

# headless NAME <<< SCRIPT: the same keys on the headless driver; snapshots in $work/NAME.
headless() {
    cat >"$work/$1.script"
    set +e
    "$HEADLESS" --out "$work/$1" "$work/$1.script" >/dev/null
    local status=$?
    set -e
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "the headless run $1 ended with status $status"
}

# end_ok WHAT: the game ends with status 0, WHAT having ended it.
end_ok() {
    wait_exit 120
    [ "$game_status" -eq 0 ] || fail "$1 ended the game with status $game_status"
}

keys() { xdotool key --delay 60 "$@"; }

window_width() { xwininfo -name Tolmark | awk '/Width:/ {print $2}'; }
width_is() { [ "$(window_width)" = "$1" ]; }

# The headless script's start for to_the_names: snapshots title, question, names.
names_script='wait 3
snap title
key Space
snap question
key n
snap names'

# to_the_names: the game started on the server, through the title and the
# sound question (no sound) to the question for the names, each shown as the
# headless run "expected" (which began with $names_script) showed it.
to_the_names() {
    start_game
    "$PROBE" match title "$work/expected/title.png" 120 || fail "no title"
    keys space
    "$PROBE" match text "$work/expected/question.png" 120 || fail "no sound question"
    keys n
    "$PROBE" match text "$work/expected/names.png" 120 || fail "no name question"
}

# start_wm: openbox on the test's server, as a desktop would have it; skips
# where openbox or wmctrl is missing. It returns once openbox has finished
# starting (its --startup command runs then): it names itself on the root
# window early, and a window mapped before it listens for events stays
# unmapped, so that SDL waits for it for ever.
start_wm() {
    command -v openbox >/dev/null 2>&1 || skip "openbox is not installed (tools/install-deps.sh installs it)"
    command -v wmctrl >/dev/null 2>&1 || skip "wmctrl is not installed (tools/install-deps.sh installs it)"
    mkdir -p "$work/home"
    rm -f "$work/wm-started"
    HOME="$work/home" openbox --sm-disable --startup "touch '$work/wm-started'" >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    poll 60 test -e "$work/wm-started" || fail "openbox did not start: $(cat "$work/openbox.log")"
    wmctrl -m >/dev/null 2>&1 || fail "openbox does not answer wmctrl: $(cat "$work/openbox.log")"
}
