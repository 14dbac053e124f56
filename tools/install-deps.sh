#!/usr/bin/env bash
# Installs the Debian packages that Tolmark needs, only those missing; with
# sudo when not root.
#
#   install-deps.sh [SET...]   the packages of the sets named (default: all)
#   install-deps.sh --list SET the packages of one set, one a line
#
# Each set is one list below, named set_<name>, and listed in all_sets.
#   game: building, installing and running the game (make, make run, make install);
#         Boost's headers and OpenSSL for the WebSocket client of play over a
#         relay (ws:// and wss://)
#   headless: the headless driver's own libraries (make headless, make test)
#   relay: the relay for play over the network, nginx with nchan (make relay, make test)
#   test: the tests, the benchmarks and the fuzzer (make test)
#   web: the page for browsers and its tests (make web, make test)
#   windows: the Windows build, its zip and its tests under wine (make windows,
#            make windows-zip, make test);
#            also adds a deb-src entry for Debian's own suite, from which
#            make windows fetches SDL2's source
set -euo pipefail

set_game=(
  build-essential cmake pkg-config
  libsdl2-dev zlib1g-dev libboost-dev libssl-dev
)
set_headless=(libpng-dev nlohmann-json3-dev)
set_relay=(nginx libnginx-mod-nchan)
# appstream: appstreamcli, which checks the software-centre listing;
# openssl: the tests' own certificate for a relay over TLS.
set_test=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils openbox wmctrl
  clang libclang-rt-14-dev
  desktop-file-utils appstream openssl
)
# web: the browser build and its tests (make web, make test): emscripten for
# the page, chromium to run it, node and npm for playwright-core. A node that
# brings its own npm (not Debian's, which would conflict with it) is kept.
set_web=(emscripten chromium)
command -v npm >/dev/null 2>&1 || set_web+=(nodejs npm)
# The cross compiler, wine to run its output, dpkg-dev for `apt-get source`,
# zip for the download (make windows-zip).
set_windows=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  dpkg-dev zip
)
all_sets=(game headless test relay web windows)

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

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# A package manager busy elsewhere (an upgrade running in the background) is
# waited for, up to ten minutes, instead of failing with "Could not get lock".
apt=(apt-get -o DPkg::Lock::Timeout=600)

# --- The windows set's deb-src entry -----------------------------------------
# The machine's own Debian suite with the URI and keyring of its deb entry,
# in a file of its own, so that `apt-get source libsdl2` works.
deb_src_file=/etc/apt/sources.list.d/tolmark-deb-src.sources

# deb_src_entry: the entry, in deb822 form, or for a one-line deb entry in
# one-line form; fails when the machine has no deb entry for its suite.
deb_src_entry() {
  local codename file line
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$deb_src_file" ] || continue
    awk -v suite="$codename" -v RS= '
      {
        types = ""; uris = ""; suites = ""; signed = ""
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^#/) continue
          key = tolower(line); sub(/:.*/, "", key)
          value = line; sub(/^[^:]*:[ \t]*/, "", value)
          if (key == "types") types = " " value " "
          else if (key == "uris") uris = value
          else if (key == "suites") suites = " " value " "
          else if (key == "signed-by") signed = value
        }
        if (types ~ / deb / && suites ~ (" " suite " ") && uris != "") {
          print "Types: deb-src"
          print "URIs: " uris
          print "Suites: " suite
          print "Components: main"
          if (signed != "") print "Signed-By: " signed
          exit 0
        }
      }' "$file" | grep . && return 0
  done
  line=$(grep -hE "^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+$codename[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1) || true
  [ -n "$line" ] || return 1
  echo "deb-src${line#deb}"
}

update_needed=""
if [[ " ${sets[*]} " == *" windows "* ]] && [ ! -f "$deb_src_file" ] && [ ! -f "${deb_src_file%.sources}.list" ]; then
  if entry=$(deb_src_entry); then
    target=$deb_src_file
    case "$entry" in deb-src\ *) target=${deb_src_file%.sources}.list ;; esac
    echo "Adding Debian's source packages for make windows: $target"
    printf '%s\n' "$entry" | "${sudo[@]}" tee "$target" >/dev/null
    update_needed=1
  else
    echo "install-deps.sh: no deb entry for this Debian release: make windows cannot fetch SDL2's source" >&2
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  [ -z "$update_needed" ] || "${sudo[@]}" "${apt[@]}" update -qq
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
