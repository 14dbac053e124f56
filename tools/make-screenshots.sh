#!/usr/bin/env bash
# Draws the README's pictures with the headless driver into docs/screenshots/.
# Usage: tools/make-screenshots.sh [BUILD_DIR] (default build); CMAKE_FLAGS are
# passed to cmake as by make build.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_FLAGS:-}
cmake --build "$build" --target tolmark-headless -j"$(nproc)"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A fixed clock gives the same landscape and wind, so the same pictures, every
# time. Blue's shell strikes Red's fortress in the flight step whose pause
# begins at 15.5625 s; the run stops in that pause (exit code 4, max-time).
status=0
"$build/tolmark-headless" --clock 43200 --max-time 15.58 --out "$out" docs/screenshots/match.script || status=$?
if [ "$status" -ne 4 ]; then
  echo "make-screenshots: the run should end at its max-time (exit code 4), not with $status" >&2
  exit 1
fi

# The aim fits this landscape only: make sure the last picture shows the hit.
# (Blanks and line breaks left out: the JSON may lay the value out either way.)
if ! tr -d ' \n' < "$out/end.json" | grep -q '"fortressHit":{"Left":false,"Right":true}'; then
  echo "make-screenshots: Blue's shell no longer strikes Red's fortress; adjust docs/screenshots/match.script" >&2
  exit 1
fi

cp "$out/title.png" docs/screenshots/title.png
cp "$out/key-menu.png" docs/screenshots/key-menu.png
cp "$out/battle.png" docs/screenshots/battle.png
cp "$out/end.png" docs/screenshots/explosion.png
echo "Pictures written: docs/screenshots/{title,key-menu,battle,explosion}.png"
