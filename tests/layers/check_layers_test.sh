#!/bin/bash
# Plants one wrong include at a time in a copy of the source tree and checks
# that it is refused where the table says: by the layer check always (with
# the file and line), and by the compiler too where it crosses into a library
# that the planted file's library does not link or whose face lacks it.
# Usage: check_layers_test.sh CHECK SRC BUILD CXX
set -u
check=$1 src=$2 build=$3 cxx=$4
layers=$build/layers.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
cp -r "$src" "$work/src"
if ! out=$(bash "$check" "$layers" "$work/src" 2>&1); then
    echo "FAIL: the copy of the tree was refused:"; echo "$out"; failed=1
fi

# The library (or program) a file belongs to, as layers.txt names it.
owner() {
    awk -v file="$1" '
        $1 == "program" && $3 == file { print $2; found = 1; exit }
        $1 == "library" { lib[$3] = $2 }
        END {
            if (found) exit
            for (dir = file; sub(/\/[^\/]*$/, "", dir); ) if (dir in lib) { print lib[dir]; exit }
        }' "$layers"
}

# Who must refuse it: "both" (compiler and check) or "check"; the file; the
# include, planted as its line 2.
cases=(
    # Between the game's areas: only what a library links is seen.
    "both  field/terrain.cpp         #include \"shot/flight.h\""
    "both  field/fortress.cpp        #include \"controls/aim_input.h\""
    "both  controls/aim_input.cpp    #include \"field/terrain.h\""
    "both  shot/flight.cpp           #include \"controls/aim_panel.h\""
    "both  state/game_state.h        #include \"game/round_loop.h\""
    "both  state/key_wait.cpp        #include \"shot/impacts.h\""
    "both  shot/impacts.cpp          #include \"game/start_up.h\""
    "both  shot/scoring.h            #include \"game/title_banner.h\""
    "both  controls/key_menu.h       #  include \"game/match_setup.h\""
    # Of the console the game sees console.h alone.
    "both  field/terrain.cpp         #include \"platform/keyboard.h\""
    "both  field/explosion.cpp       #include \"platform/music.h\""
    "both  game/hot_keys.cpp         #include \"platform/internal.h\""
    "both  field/explosion.cpp       #include \"platform/backend.h\""
    "both  shot/flight.cpp           #include \"platform/screen.h\""
    "check game/round_loop.cpp       #include \"platform/rounding.h\""
    "both  field/terrain.cpp         #include \"app/headless/driver.h\""
    "both  controls/aim_panel.cpp    #include \"platform/sdl/sdl_backend.h\""
    "both  game/start_up.cpp         #include \"platform/headless/headless_backend.h\""
    "check game/title_banner.cpp     #include \"platform/web/web_backend.h\""
    # Relative paths reach round the include roots.
    "check field/fortress.cpp        #include \"../game/round_loop.h\""
    "check platform/text.cpp         #include \"../state/game_state.h\""
    "check platform/clock_random.cpp #include \"../game/game_state.h\""
    "check field/explosion.cpp       #include \"terrain.h\""
    # The core knows no game and no backend; a backend knows no other.
    "both  platform/text.cpp         #include \"state/game_state.h\""
    "both  platform/music.h          #include \"shot/flight.h\""
    "both  platform/screen.cpp       #include \"platform/sdl/layout.h\""
    "both  platform/headless/headless_backend.cpp #include \"platform/sdl/sdl_backend.h\""
    "both  platform/sdl/keys.cpp     #include \"controls/key_menu.h\""
    "both  platform/headless/headless_backend.cpp #include \"app/headless/driver.h\""
    "both  platform/input_line.cpp   #include \"field/terrain.h\""
    # Outside libraries stay in their backend's folder.
    "check game/start_up.cpp         #include <SDL.h>"
    "check field/terrain.cpp         #include <SDL2/SDL_events.h>"
    "check platform/screen.cpp       #include \"SDL_video.h\""
    "check app/main.cpp              #include <emscripten.h>"
    "check platform/sdl/audio.cpp    #include <emscripten/html5.h>"
    "check controls/key_menu.cpp     #include <html5.h>"
    "check net/messages.cpp          #include <boost/beast/core.hpp>"
    "check app/main.cpp              #include <boost/asio.hpp>"
    # The relay's messages stand on the console's backend contract alone.
    "both  net/messages.cpp          #include \"state/game_state.h\""
    "both  net/remote_screen.h       #include \"net/websocket/relay_socket.h\""
    "both  platform/console.cpp      #include \"net/messages.h\""
    "both  game/round_loop.cpp       #include \"net/remote_screen.h\""
)
for c in "${cases[@]}"; do
    read -r who file include <<< "$c"
    planted=$work/src/$file
    cp "$src/$file" "$planted.orig" || { echo "FAIL: no file $file"; failed=1; continue; }
    { head -n 1 "$planted.orig"; echo "$include"; tail -n +2 "$planted.orig"; } > "$planted"

    out=$(bash "$check" "$layers" "$work/src" 2>&1); status=$?
    if [[ $status -ne 1 || $out != *"$planted:2: "* || $(wc -l <<< "$out") -ne 1 ]]; then
        echo "FAIL: the check let $file pass with '$include': status $status, said:"; echo "$out"; failed=1
    fi
    if [[ $who == both ]]; then
        lib=$(owner "$file")
        flags=$build/layers/$lib.includes
        if [[ ! -f $flags ]]; then
            echo "FAIL: $file: no include folders for '$lib' in this build"; failed=1
        else
            mapfile -t includes < "$flags"
            out=$("$cxx" -std=c++20 -fsyntax-only -x c++ "${includes[@]}" "$planted" 2>&1)
            if [[ $out != *"$planted:2:"*"error"* ]]; then
                echo "FAIL: the compiler let $file ($lib) pass with '$include', said:"; echo "$out" | head -5; failed=1
            fi
        fi
    fi
    mv "$planted.orig" "$planted"
done

# A source file that no library builds: a new folder without its library, a
# file in a subfolder that its parent's library does not take.
for file in sketches/plan.cpp platform/sdl/gamepad/pad.cpp; do
    mkdir -p "$(dirname "$work/src/$file")"
    echo 'int planted = 0;' > "$work/src/$file"
    out=$(bash "$check" "$layers" "$work/src" 2>&1); status=$?
    if [[ $status -ne 1 || $out != *"$work/src/$file:1: "* || $(wc -l <<< "$out") -ne 1 ]]; then
        echo "FAIL: the check let $file pass unbuilt: status $status, said:"; echo "$out"; failed=1
    fi
    rm -f "$work/src/$file"
done
exit $failed
