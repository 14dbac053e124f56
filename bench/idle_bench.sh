#!/usr/bin/env bash
# What waiting costs the real game: wake-ups a second and share of a core at
# the title, while aiming and with a key held, without and with a sound
# server (a null sink of pulseaudio, when it is installed), and the time from
# exec to the first picture on the display, full screen and in a window.
#
#   bench/idle_bench.sh GAME PROBE [SECONDS]
#
# GAME is a tolmark binary, PROBE the window tests' sdl_probe; SECONDS (10)
# is how long each state is watched. Wake-ups are the context switches of all
# the game's threads, CPU their run time (/proc/PID/task/*/schedstat).
set -euo pipefail
game=$1
probe=$2
seconds=${3:-10}

work=$(mktemp -d "${TMPDIR:-/tmp}/tolmark-idle.XXXXXX")
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

start_pulse() {
    mkdir -p "$work/pulse"
    cat >"$work/pulse.pa" <<EOF
load-module module-native-protocol-unix
load-module module-null-sink sink_name=nullsink rate=48000 channels=2
set-default-sink nullsink
EOF
    env XDG_RUNTIME_DIR="$work/pulse" PULSE_RUNTIME_PATH="$work/pulse/pulse" PULSE_STATE_PATH="$work/pulse/state" \
        HOME="$work/pulse" pulseaudio -n -F "$work/pulse.pa" --exit-idle-time=-1 >"$work/pulse.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do [ -S "$work/pulse/pulse/native" ] && break; sleep 0.1; done
    export PULSE_SERVER="unix:$work/pulse/pulse/native"
}

# Context switches and CPU nanoseconds of every thread of a process.
counts() {
    local switches=0 ns=0 task
    for task in /proc/"$1"/task/*; do
        local v n r
        v=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || echo 0)
        n=$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || echo 0)
        r=$(awk '{print $1}' "$task/schedstat" 2>/dev/null || echo 0)
        switches=$((switches + ${v:-0} + ${n:-0}))
        ns=$((ns + ${r:-0}))
    done
    echo "$switches $ns"
}

# watch PID LABEL: wake-ups a second and per cent of a core over $seconds.
watch_state() {
    local before after
    before=$(counts "$1")
    sleep "$seconds"
    after=$(counts "$1")
    awk -v b="$before" -v a="$after" -v s="$seconds" -v label="$2" 'BEGIN {
        split(b, x, " "); split(a, y, " ");
        printf "%-36s %8.1f wake-ups/s %8.3f %% of a core\n", label, (y[1] - x[1]) / s, (y[2] - x[2]) / s / 1e7 }'
}

keys() { xdotool key --delay 60 "$@"; }

# run LABEL [OPTION...]: the game from its start to aiming.
run() {
    local label=$1
    shift
    "$probe" first-content 30 >"$work/first" &
    local probe_pid=$!
    sleep 0.3  # the probe is polling
    local start
    start=$(date +%s%N)
    "$game" "$@" >"$work/game.out" 2>"$work/game.err" &
    local game_pid=$!
    pids+=("$game_pid")
    wait "$probe_pid" || true
    if [ -s "$work/first" ]; then
        printf "%-36s %8.1f ms exec to first content\n" "$label" "$(( ($(cat "$work/first") - start) / 1000 ))e-3"
    fi
    sleep 3
    watch_state "$game_pid" "$label, title"
    keys space n
    sleep 0.5
    xdotool type --delay 60 Anna
    keys Return
    sleep 0.3
    xdotool type --delay 60 Bert
    keys Return
    sleep 0.3
    keys 3 Return
    sleep 1.5
    keys Return
    sleep 1.5
    keys Return
    sleep 3
    "$probe" text battle >"$work/aiming.txt" 2>/dev/null || true
    grep -q "Winkel" "$work/aiming.txt" || echo "($label: the aiming panel is not on the screen)"
    watch_state "$game_pid" "$label, aiming"
    # Blue's key held down: its repeats, each drawn.
    xdotool keydown w
    sleep 1
    watch_state "$game_pid" "$label, holding a key"
    xdotool keyup w
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
}

run "window, no sound server" --window
run "full screen, no sound server"
if command -v pulseaudio >/dev/null 2>&1; then
    start_pulse
    run "window, pulseaudio null sink" --window
    run "full screen, pulseaudio null sink"
else
    echo "(pulseaudio is not installed: no run with a sound server)"
fi
