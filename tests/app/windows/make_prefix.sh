#!/usr/bin/env bash
# A fresh wine prefix for the tests of tolmark.exe, in DIR/prefix, and the
# home they run with, DIR/home, whose .asoundrc gives ALSA a null sound card
# (wine's sound finds no device on a machine without one).
#   EXE=tolmark.exe make_prefix.sh DIR
set -euo pipefail
dir=$1
command -v wine >/dev/null 2>&1 || { echo "SKIPPED: wine is not installed (tools/install-deps.sh installs it)"; exit 77; }
# Only the tests of the program on a display use the prefix: where each of
# them would skip, making it (some 20 s) is skipped too. EXE: the program.
[ -f "${EXE:-}" ] || { echo "SKIPPED: ${EXE:-tolmark.exe} is missing (make windows builds it)"; exit 77; }
for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs it)"; exit 77; }
done
rm -rf "$dir"
mkdir -p "$dir/home"
printf 'pcm.!default { type null }\n' >"$dir/home/.asoundrc"
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$dir/home"
# No display: wineboot makes the prefix without one.
unset DISPLAY
start=$SECONDS
wineboot --init >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log"; exit 1; }
wineserver -w
echo "wine prefix made in $((SECONDS - start)) s"
