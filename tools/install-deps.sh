#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tolmark need,
# only those missing; with sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils
  clang libclang-rt-14-dev
  desktop-file-utils
)
# The browser build and its tests (make web, make test): emscripten for the
# page, chromium to run it, node and npm for playwright-core. A node that
# brings its own npm (not Debian's) is kept.
web_packages=(emscripten chromium)
command -v npm >/dev/null 2>&1 || web_packages+=(nodejs npm)
packages+=("${web_packages[@]}")
[ "$#" -gt 0 ] && packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
