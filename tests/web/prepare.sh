#!/usr/bin/env bash
# Makes what the browser tests need: prepare.sh page SOURCE BUILD ICON_TOOL builds
# the page with emscripten; prepare.sh node DIR installs playwright-core from
# the lock file into DIR. Exit 77 (skipped) when emscripten, chromium or npm
# is missing, except in CI, where the tests must run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

missing() {
  echo "SKIP: $1 is not installed (tools/install-deps.sh installs it)"
  if [ -n "${CI:-}" ]; then exit 1; fi
  exit 77
}

case "$1" in
  page)
    command -v emcmake >/dev/null 2>&1 || missing emscripten
    jobs=$(nproc)
    [ "$jobs" -gt 6 ] && jobs=6
    emcmake cmake -S "$2" -B "$3" -DCMAKE_BUILD_TYPE=Release -DTOLMARK_WERROR=ON -DTOLMARK_ICON_TOOL="$4"
    cmake --build "$3" -j"$jobs"
    ;;
  node)
    command -v npm >/dev/null 2>&1 || missing npm
    command -v chromium >/dev/null 2>&1 || [ -n "${TOLMARK_CHROMIUM:-}" ] || missing chromium
    mkdir -p "$2"
    cp "$here/package.json" "$here/package-lock.json" "$2/"
    cd "$2"
    npm ci --no-audit --no-fund
    ;;
  *)
    echo "usage: prepare.sh page SOURCE BUILD ICON_TOOL | prepare.sh node DIR" >&2
    exit 2
    ;;
esac
