#!/usr/bin/env bash
# tolmark.exe's words where a Windows player sees them: --help, --version and
# a refused argument reach the output the program was started with, with
# their exit status; started as Explorer starts it (through ShellExecute,
# without any console), --version shows in a message box. The "cannot start"
# box names the video driver that was asked for.
source "$(dirname "$0")/lib.sh"

start_x 1280x960

# run ARGS...: tolmark.exe with its output in $work/out and $work/err, status in $status.
run() {
    set +e
    (cd "$work" && timeout 120 wine "$EXE" "$@" >"$work/out" 2>"$work/err")
    status=$?
    set -e
}

run --help
[ "$status" = 0 ] || fail "--help: status $status ($(cat "$work/err"))"
grep -q '^Usage: tolmark' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"
grep -q 'README.txt' "$work/out" || fail "--help does not point to README.txt"
grep -q -- '--host, --join' "$work/out" || fail "--help does not name online play"
run --version
[ "$status" = 0 ] || fail "--version: status $status"
grep -Eq '^tolmark [0-9]+\.[0-9]+\.[0-9]+' "$work/out" || fail "--version printed: $(cat "$work/out")"
run --bogus
[ "$status" = 2 ] || fail "--bogus: status $status"
grep -q "unknown option '--bogus'" "$work/err" || fail "--bogus: $(cat "$work/err")"

# box_appears: a top-level window named Tolmark shows; Enter closes it.
box_appears() { xdotool search --onlyvisible --name '^Tolmark$' >/dev/null 2>&1; }
close_box() {
    local box
    box=$(xdotool search --onlyvisible --name '^Tolmark$' | head -n1)
    xdotool windowactivate --sync "$box" >/dev/null 2>&1 || xdotool windowfocus --sync "$box" >/dev/null 2>&1 || true
    xdotool key --window "$box" Return
}

# As from Explorer: rundll32 (a GUI program) hands it to ShellExecute, so
# that the program has neither standard handles nor a console to attach to.
windows_path=$(winepath -w "$EXE" 2>/dev/null) || fail "winepath cannot name $EXE"
(cd "$work" && timeout 60 wine rundll32 shell32.dll,ShellExec_RunDLL "$windows_path" --version \
    >"$work/out" 2>"$work/err") || fail "rundll32 could not start the program: $(cat "$work/err")"
poll 60 box_appears || fail "--version started without a console showed no message box"
grep -q '^tolmark ' "$work/out" && fail "--version without a console wrote to wine's output"
close_box
poll 60 sh -c '! xdotool search --onlyvisible --name "^Tolmark$"' || fail "the message box did not close with Enter"

# Online play started so: the relay that cannot be reached is told in a box.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && timeout 60 wine rundll32 shell32.dll,ShellExec_RunDLL "$windows_path" --window --host \
    --relay "ws://127.0.0.1:$port" >"$work/out" 2>"$work/err") || fail "rundll32 could not start the program: $(cat "$work/err")"
poll 60 box_appears || fail "--host without a console and without its relay showed no message box"
grep -q 'cannot reach' "$work/out" "$work/err" && fail "the relay's failure without a console went to wine's output"
close_box
poll 60 sh -c '! xdotool search --onlyvisible --name "^Tolmark$"' || fail "the relay's message box did not close with Enter"

# A driver asked for that cannot start: the box and stderr name it, not a
# value of a later lookup.
(cd "$work" && exec env SDL_VIDEODRIVER=nosuchdriver wine "$EXE" >"$work/out" 2>"$work/err") &
game_pid=$!
poll 60 box_appears || fail "no message box for a video driver that cannot start"
close_box
wait_exit 60
[ "$game_status" = 1 ] || fail "a video driver that cannot start: status $game_status"
grep -q "SDL_VIDEODRIVER=nosuchdriver," "$work/err" || fail "the message names another driver: $(cat "$work/err")"
echo "PASSED"
