#!/usr/bin/env bash
# The game under a memory limit too tight for it (the title's first picture
# cannot be had): one line saying so and status 1, never an abort. Limits
# are tried upwards from one too small to load the program; above the
# failing ones the game simply runs and is stopped.
source "$(dirname "$0")/lib.sh"
# The sanitizers reserve terabytes of address space; no limit fits them.
case "$(ldd "$GAME" 2>/dev/null)" in *libasan*|*libtsan*) skip "a sanitizer build" ;; esac

start_x 1280x960
out_of_memory=0
for limit in 20000 24000 28000 30000 32000 36000 40000; do
    set +e
    (ulimit -v "$limit"; exec env SDL_AUDIODRIVER=dummy timeout 5 "$GAME") >/dev/null 2>"$work/game.err"
    status=$?
    set -e
    echo "limit $limit KiB: status $status"
    # 127: too little even to load the libraries; 124: it ran and was stopped.
    case $status in
        127|124) ;;
        1) if grep -q '^tolmark: out of memory$' "$work/game.err"; then out_of_memory=1; fi ;;
        *) fail "status $status under $limit KiB: $(head -c 300 "$work/game.err")" ;;
    esac
    [ "$status" -eq 124 ] && break
done
[ "$out_of_memory" -eq 1 ] || echo "note: no limit tried made the game run out of memory"
echo "PASSED"
