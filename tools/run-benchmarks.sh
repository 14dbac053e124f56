#!/usr/bin/env bash
# Runs every benchmark program of a build and prints one table of the figures.
set -euo pipefail
build=${1:-build-bench}
shopt -s nullglob
programs=("$build"/bench/*_bench)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no benchmarks in $build/bench" >&2
  exit 1
fi
for p in "${programs[@]}"; do
  echo "== $(basename "$p")"
  "$p"
done
