#!/bin/bash
# The layering check passes a clean tree and names the file and line of each
# planted break of its rules.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

plant() {  # plant FILE LINE...: writes the file under the temp tree
    local file=$work/src/$1; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

# A clean tree: every rule's allowed side.
plant platform/sdl/sdl_window.cpp '#include <SDL.h>' '#include <SDL_syswm.h>' '#include "platform/screen.h"'
plant platform/web/web_backend.cpp '#include <emscripten.h>' '#include <emscripten/html5.h>'
plant platform/screen.cpp '#include "platform/internal.h"'
plant game/round_loop.cpp '#include "game/hot_keys.h"' '#include "shot/flight.h"' '#include "platform/console.h"'
plant shot/flight.cpp '#include "state/game_state.h"' '#include "field/terrain.h"'
plant app/main.cpp '#include "platform/sdl/sdl_backend.h"' '#include "game/start_up.h"'
plant opponent/computer_player.cpp '#include "platform/backend.h"' '#include "platform/screen.h"' '#include "shot/flight.h"'
if ! out=$(bash "$check" "$work/src" 2>&1); then
    echo "FAIL: the clean tree was refused:"; echo "$out"; failed=1
fi

# One break per case: the file, its include on line 2, the rule reported.
cases=(
    "1 game/start_up.cpp #include <SDL.h>"
    "1 field/terrain.cpp #include <SDL2/SDL_events.h>"
    "1 platform/screen.cpp #include \"SDL_video.h\""
    "1 app/main.cpp #include <emscripten.h>"
    "1 platform/sdl/audio.cpp #include <emscripten/html5.h>"
    "1 controls/key_menu.cpp #include <html5.h>"
    "2 field/fortress.cpp #include \"game/round_loop.h\""
    "2 controls/aim_input.cpp #include \"game/hot_keys.h\""
    "2 shot/impacts.cpp #include \"game/start_up.h\""
    "2 shot/scoring.h #include \"game/title_banner.h\""
    "2 controls/key_menu.h #  include \"game/match_setup.h\""
    "3 game/hot_keys.cpp #include \"platform/internal.h\""
    "3 field/explosion.cpp #include \"platform/backend.h\""
    "3 shot/flight.cpp #include \"platform/screen.h\""
    "3 controls/aim_panel.cpp #include \"platform/sdl/sdl_backend.h\""
    "3 game/start_up.cpp #include \"platform/headless/headless_backend.h\""
    "3 game/title_banner.cpp #include \"platform/web/web_backend.h\""
    "2 opponent/marksman.cpp #include \"game/round_loop.h\""
    "3 opponent/computer_player.cpp #include \"platform/internal.h\""
    "3 opponent/key_plan.cpp #include \"platform/headless/headless_backend.h\""
    "4 platform/console.cpp #include \"opponent/computer_player.h\""
    "4 platform/text.cpp #include \"state/game_state.h\""
    "4 platform/music.h #include \"shot/flight.h\""
    "4 platform/sdl/keys.cpp #include \"controls/key_menu.h\""
    "4 platform/headless/headless_backend.cpp #include \"app/headless/driver.h\""
    "4 platform/input_line.cpp #include \"field/terrain.h\""
)
for c in "${cases[@]}"; do
    read -r rule file include <<< "$c"
    rm -rf "$work/broken"; cp -r "$work/src" "$work/broken"
    mkdir -p "$(dirname "$work/broken/$file")"
    printf '%s\n%s\n' '#include <string>' "$include" >> "$work/broken/$file.tmp"
    mv "$work/broken/$file.tmp" "$work/broken/$file"
    out=$(bash "$check" "$work/broken" 2>&1); status=$?
    if [[ $status -ne 1 || $out != *"$work/broken/$file:2: rule $rule:"* || $(wc -l <<< "$out") -ne 1 ]]; then
        echo "FAIL: $file with '$include' (rule $rule): status $status, said:"; echo "$out"; failed=1
    fi
done
exit $failed
