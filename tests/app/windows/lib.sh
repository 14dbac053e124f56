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
xev_pid=""
wine_cleanup() {
    local status=$?
    [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null || true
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

# watch_maps: from now on every window mapped on the display is noted (X's
# MapNotify on the root window), so that a window that flashes up and goes
# at once is caught as well. mapped_windows: how many were noted so far.
watch_maps() {
    command -v xev >/dev/null 2>&1 || skip "xev is not installed (tools/install-deps.sh installs x11-utils)"
    stdbuf -oL xev -root -event substructure >"$work/maps.log" 2>&1 &
    xev_pid=$!
    # xev listens once it has printed its first line (or shown nothing yet,
    # which takes a moment): give it that moment.
    sleep 1
}
mapped_windows() { grep -c '^MapNotify event' "$work/maps.log" || true; }
