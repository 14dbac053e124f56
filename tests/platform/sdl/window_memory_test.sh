#!/usr/bin/env bash
# The game under memory limits too tight for it, each in a child process of
# its own: from a limit too small to load the program upwards until the title
# is reached, every run either cannot load (127) or ends with status 1 and
# "tolmark: out of memory", whatever failed for want of it (the framebuffer,
# the window, the renderer); never an abort (134), never a hang.
# tools/memory-sweep.sh gives the whole sweep, limit by limit.
source "$(dirname "$0")/lib.sh"
# The sanitizers reserve terabytes of address space; no limit fits them.
case "$(ldd "$GAME" 2>/dev/null)" in *libasan*|*libtsan*) skip "a sanitizer build" ;; esac

start_x 1280x960
out_of_memory=0
limit=20000
while [ "$limit" -le 60000 ]; do
    set +e
    (ulimit -v "$limit"; exec env SDL_AUDIODRIVER=dummy timeout -s KILL 8 "$GAME" --window) >/dev/null 2>"$work/game.err"
    status=$?
    set -e
    echo "limit $limit KiB: status $status: $(tail -n1 "$work/game.err" | cut -c1-100)"
    # 127: too little even to load the libraries; 137: it ran and was stopped.
    case $status in
        127) ;;
        1) [ "$(tail -n1 "$work/game.err")" = "tolmark: out of memory" ] ||
               fail "status 1 under $limit KiB without saying out of memory: $(cat "$work/game.err")"
           out_of_memory=1 ;;
        137) break ;;
        *) fail "status $status under $limit KiB: $(head -c 300 "$work/game.err")" ;;
    esac
    limit=$((limit + 300))
done
[ "$status" -eq 137 ] || fail "no limit up to 60000 KiB let the game start"
[ "$out_of_memory" -eq 1 ] || echo "note: no limit tried made the game run out of memory"
echo "PASSED"
