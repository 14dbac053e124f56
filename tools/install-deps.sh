#!/usr/bin/env bash
# Installs the Debian packages that Tolmark needs, only those missing; with
# sudo when not root.
#
#   install-deps.sh [SET...]   the packages of the sets named (default: all)
#   install-deps.sh --list SET the packages of one set, one a line
#
# Each set is one list below, named set_<name>, and listed in all_sets.
#   game: building, installing and running the game (make, make run, make install)
#   test: the tests, the headless driver, the benchmarks and the fuzzer (make test)
set -euo pipefail

set_game=(
  build-essential cmake pkg-config
  libsdl2-dev zlib1g-dev
)
set_test=(
  libpng-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils openbox wmctrl
  clang libclang-rt-14-dev
  desktop-file-utils
)
all_sets=(game test)

# check_set SET: ends the script for a set not known.
check_set() {
  [[ " ${all_sets[*]} " == *" $1 "* ]] && return
  echo "install-deps.sh: no set '$1' (sets: ${all_sets[*]})" >&2
  exit 2
}

if [ "${1:-}" = --list ]; then
  [ "$#" -eq 2 ] || { echo "usage: install-deps.sh --list SET" >&2; exit 2; }
  check_set "$2"
  declare -n listed="set_$2"
  printf '%s\n' "${listed[@]}"
  exit 0
fi

[ "$#" -gt 0 ] && sets=("$@") || sets=("${all_sets[@]}")
packages=()
for set in "${sets[@]}"; do
  check_set "$set"
  declare -n list="set_$set"
  packages+=("${list[@]}")
  unset -n list
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# A package manager busy elsewhere (an upgrade running in the background) is
# waited for, up to ten minutes, instead of failing with "Could not get lock".
apt=(apt-get -o DPkg::Lock::Timeout=600)
echo "Installing: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
