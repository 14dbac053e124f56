#!/usr/bin/env bash
# The Windows download: BUILD/tolmark-VERSION-windows-x86_64.zip with
# tolmark.exe, a README.txt for Windows players, the game's licence and the
# licences of everything linked into the program (its font, SDL2, the
# mingw-w64 runtime and winpthreads, GCC's runtime libraries, Boost's Asio and
# Beast). The same
# files give the same zip: fixed times, a fixed order.
#   make-windows-zip.sh BUILD      (after make windows; BUILD holds tolmark.exe and sdl2/)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
[ -f "$build/tolmark.exe" ] || { echo "make-windows-zip.sh: $build/tolmark.exe is missing (make windows)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-windows-zip.sh: no version in $build/CMakeCache.txt" >&2; exit 1; }
sdl_licence=$(ls "$build"/sdl2/source/libsdl2-*/LICENSE.txt 2>/dev/null | head -n1)
mingw_copyright=/usr/share/doc/mingw-w64-common/copyright
gcc_copyright=/usr/share/doc/gcc-mingw-w64-base/copyright
boost_copyright=/usr/share/doc/libboost1.74-dev/copyright
for file in "$sdl_licence" "$mingw_copyright" "$gcc_copyright" "$boost_copyright"; do
    [ -f "$file" ] || { echo "make-windows-zip.sh: licence text ${file:-of SDL2} is missing" >&2; exit 1; }
done

stage=$build/zip
rm -rf "$stage"
mkdir -p "$stage/licenses"
# Texts for Notepad: Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }
cp "$build/tolmark.exe" "$stage/tolmark.exe"
# A byte order mark, so that older Notepads read the "ä" as UTF-8.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g" "$root/src/app/windows/README.txt.in" | crlf; } >"$stage/README.txt"
crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
crlf <"$root/src/platform/fonts/FONT-LICENSE.txt" >"$stage/licenses/font.txt"
crlf <"$sdl_licence" >"$stage/licenses/SDL2.txt"
crlf <"$mingw_copyright" >"$stage/licenses/mingw-w64.txt"
# winpthreads is part of mingw-w64: its own paragraphs, with the licences they name.
awk -v RS= -v ORS='\n\n' '/^Files:[^\n]*winpthreads/ || /^License: (expat|BSD-3-clause)\n/' "$mingw_copyright" |
    crlf >"$stage/licenses/winpthreads.txt"
crlf <"$gcc_copyright" >"$stage/licenses/gcc-runtime.txt"
# Of Boost's long list only its name and its one licence, which all of Asio
# and Beast are under.
{ sed -n '/^Upstream-/p' "$boost_copyright"; echo; awk -v RS= '/^License: BSL-1.0\n/' "$boost_copyright"; } |
    crlf >"$stage/licenses/boost.txt"

zip=$build/tolmark-$version-windows-x86_64.zip
rm -f "$zip"
# Every file with the time of the newest changelog entry, and no times or
# owners beyond it (zip -X): the same files give the same zip.
stamp=$(sed -n 's/^ -- .*  \(.*\)$/\1/p' "$root/data/changelog" | head -n1)
(cd "$stage" && LC_ALL=C find . -type f | LC_ALL=C sort | sed 's|^\./||' >"$build/zip-files.txt" &&
    xargs -d '\n' touch -d "$stamp" <"$build/zip-files.txt" &&
    TZ=UTC zip -X -D -q "$zip" -@ <"$build/zip-files.txt")
echo "$zip"
