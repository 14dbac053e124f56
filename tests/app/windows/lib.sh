# Shared by the tests of tolmark.exe under wine: the window tests' own
# helpers (an X server of the test's own, keys by xdotool, the window read
# back by sdl_probe) with the Windows program in place of the Linux one.
# The caller sets EXE, WINE_DIR (the prefix and home that the windows_prefix
# test made), GAME, HEADLESS and PROBE (ctest does).
source "$(dirname "${BASH_SOURCE[0]}")/../../platform/sdl/lib.sh"

command -v wine >/dev/null 2>&1 || skip "wine is not installed (tools/install-deps.sh installs it)"
[ -f "$EXE" ] || skip "$EXE is missing (make windows builds it)"
[ -d "$WINE_DIR/prefix" ] || fail "no wine prefix in $WINE_DIR (the windows_prefix test makes it)"

# Quiet wine, no prompts for Mono or Gecko, and ALSA's null device as the
# sound card (.asoundrc in HOME), so that the game's real sound path runs.
export WINEPREFIX="$WINE_DIR/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$WINE_DIR/home"
unset SDL_AUDIODRIVER

# Ends what wine left running with the prefix (wineserver, explorer) as well.
wine_cleanup() {
    local status=$?
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    game_pid=""
    wineserver -k >/dev/null 2>&1 || true
    set +e
    (exit "$status")
    cleanup
}
trap wine_cleanup EXIT

# start_wine_game: tolmark.exe on the test's display.
start_wine_game() {
    (cd "$work" && exec wine "$EXE" >"$work/game.out" 2>"$work/game.err") &
    game_pid=$!
    "$PROBE" wait-window 120 || fail "the game window did not appear under wine"
}
