#!/usr/bin/env bash
# Builds the Debian package from a build tree with cpack, as make package does,
# and checks its control fields and its files.
# Usage: check_package.sh <build dir> <project version>
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake") >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack -G DEB" >&2
  exit 1
}
# make package speaks only of the package.
if grep -q "CMake Warning" "$tmp/cpack.log"; then fail "cpack warns: $(grep -A6 "CMake Warning" "$tmp/cpack.log")"; fi
debs=("$tmp"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tolmark_${version}-1_${arch}.deb" ] || fail "package file is named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tolmark ] || fail "Package: $(field Package)"
[ "$(field Version)" = "${version}-1" ] || fail "Version: $(field Version), not ${version}-1"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Depends)" =~ (^|, )libsdl2-2\.0-0( |,|$) ]] || fail "Depends lacks libsdl2-2.0-0: $(field Depends)"
description=$(field Description)
[ "$(printf '%s\n' "$description" | wc -l)" -ge 3 ] || fail "Description has no long text: $description"

# Everything belongs to root, directories rwxr-xr-x, files rw-r--r--, the
# program rwxr-xr-x.
dpkg-deb --contents "$deb" >"$tmp/contents"
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
  case "$mode:$path" in
    drwxr-xr-x:*/ | -rwxr-xr-x:./usr/games/tolmark | -rw-r--r--:*) ;;
    *) fail "$path has mode $mode" ;;
  esac
done <"$tmp/contents"

root=$tmp/root
dpkg-deb --extract "$deb" "$root"
program=$root/usr/games/tolmark
[ -x "$program" ] || fail "usr/games/tolmark is missing"
[ ! -e "$root/usr/bin/tolmark" ] || fail "the program is in usr/bin, not usr/games"
if [ -x "$program" ] && command -v readelf >/dev/null; then
  readelf -S "$program" >"$tmp/sections"
  if grep -Eq '\.(debug_|comment)' "$tmp/sections"; then fail "usr/games/tolmark is not stripped"; fi
fi
for file in usr/share/applications/tolmark.desktop \
            usr/share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/tolmark.png \
            usr/share/man/man6/tolmark.6.gz usr/share/metainfo/example.tolmark.Tolmark.metainfo.xml \
            usr/share/doc/tolmark/copyright usr/share/doc/tolmark/changelog.Debian.gz; do
  [ -f "$root/$file" ] || fail "$file is missing"
done
for file in usr/share/man/man6/tolmark.6.gz usr/share/doc/tolmark/changelog.Debian.gz; do
  if [ -f "$root/$file" ] && ! gzip -t "$root/$file"; then fail "$file is no gzip file"; fi
done
changelog=$root/usr/share/doc/tolmark/changelog.Debian.gz
if [ -f "$changelog" ]; then
  top=$(gzip -dc "$changelog" | head -n 1)
  [[ "$top" == "tolmark (${version}-1) "* ]] || fail "changelog starts with '$top', not version ${version}-1"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") is complete"
