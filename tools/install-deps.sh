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
[ "$#" -gt 0 ] && packages+=("$@")

# --- The Windows build (make windows) and its tests under wine ---------------
# The cross compiler, wine to run the result, and dpkg-dev for `apt-get source`
# (SDL2 for Windows is built from Debian's source package).
windows_packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  dpkg-dev
)
packages+=("${windows_packages[@]}")

# A deb-src entry for the machine's own Debian suite (same URI and keyring as
# its deb entry), in a file of its own, so `apt-get source libsdl2` works.
windows_sources=/etc/apt/sources.list.d/tolmark-deb-src.sources
windows_sources_entry() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || return 1
    # deb822 files: the stanza of Types deb whose Suites hold the codename.
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && [ "$file" != "$windows_sources" ] || continue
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
    # One-line entries: deb [options] URI suite components.
    local line
    line=$(grep -hE "^deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+$codename[[:space:]]" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1) || true
    [ -n "$line" ] || return 1
    echo "deb-src${line#deb}"
}

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
update_needed=""
if [ ! -f "$windows_sources" ]; then
    if entry=$(windows_sources_entry); then
        target=$windows_sources
        # The one-line form belongs in a .list file.
        case "$entry" in deb-src\ *) target=${windows_sources%.sources}.list ;; esac
        if [ ! -f "$target" ]; then
            echo "Adding Debian's source packages for the Windows build: $target"
            printf '%s\n' "$entry" | "${sudo[@]}" tee "$target" >/dev/null
            update_needed=1
        fi
    else
        echo "No Debian deb entry for this release found: make windows cannot fetch SDL2's source" >&2
    fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
    [ -n "$update_needed" ] && "${sudo[@]}" apt-get update -qq
    exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
