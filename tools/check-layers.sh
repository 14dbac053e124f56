#!/bin/bash
# The include rules that keep the layers apart. Usage: check-layers.sh [SRC]
# (default: the src folder beside this script). Prints every include that
# breaks a rule as file:line and exits 1 when there is one.
#   1. SDL headers only in platform/sdl/, emscripten headers only in platform/web/.
#   2. state, field, controls, shot and the computer player (opponent/) never
#      include the top of the game (game/).
#   3. The game areas never include the console's insides or a backend; the
#      computer player only the screen and the input sources (screen.h, backend.h).
#   4. The platform includes nothing of the game areas or the programs.
set -u
src=${1:-$(dirname "$0")/../src}
cd "$src" || { echo "check-layers: no folder $src" >&2; exit 2; }
src=$(pwd)

find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sed 's|^\./||' | LC_ALL=C sort |
  xargs -d '\n' awk -v src="$src" '
    function fail(rule, why) {
        printf "%s/%s:%d: rule %d: %s: %s\n", src, FILENAME, FNR, rule, why, header
        failures++
    }
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
        header = substr($0, RSTART, RLENGTH)
        sub(/^[^<"]*[<"]/, "", header)
        sub(/[>"]$/, "", header)
        file = FILENAME
        if (header ~ /^(SDL2\/)?SDL[A-Za-z0-9_]*\.h$/ && file !~ /^platform\/sdl\//)
            fail(1, "SDL headers belong in platform/sdl/")
        if ((header ~ /^emscripten(\.h$|\/)/ || header == "html5.h") && file !~ /^platform\/web\//)
            fail(1, "emscripten headers belong in platform/web/")
        if (file ~ /^(state|field|controls|shot|opponent)\// && header ~ /^game\//)
            fail(2, "field, controls, shot and opponent never include the top of the game")
        if (file ~ /^(state|game|field|controls|shot)\// &&
            header ~ /^platform\/(internal\.h|backend\.h|screen\.h|(sdl|headless|web)\/)/)
            fail(3, "the game areas never include the console'"'"'s insides")
        if (file ~ /^opponent\// && header ~ /^platform\/(internal\.h|(sdl|headless|web)\/)/)
            fail(3, "the computer player never includes the console'"'"'s insides or a backend")
        if (file ~ /^platform\// && header ~ /^(state|game|field|controls|shot|opponent|app)\//)
            fail(4, "the platform includes nothing of the game or the programs")
    }
    END { exit failures > 0 }
  ' || exit 1
