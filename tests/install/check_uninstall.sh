#!/usr/bin/env bash
# make install and make uninstall (tools/install-game.sh) with DESTDIR: the
# program is installed stripped; after
# the uninstall no file of ours is left, the directories the install made are
# gone, and a directory that was there before, or holds another file, stays.
# Usage: check_uninstall.sh <source dir> <build dir>
set -euo pipefail
source_dir=$1
build=$2
tmp=$(mktemp -d)
# The lists of a make install done by hand in this build stay as they were.
for list in installed_files.txt installed_dirs.txt; do
  [ -f "$build/$list" ] && mv "$build/$list" "$tmp/$list.kept"
done
restore() {
  for list in installed_files.txt installed_dirs.txt; do
    [ -f "$tmp/$list.kept" ] && mv "$tmp/$list.kept" "$build/$list"
  done
  rm -rf "$tmp"
}
trap restore EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

copy=$build
root=$tmp/root
prefix=/opt/tolmark-test
mkdir -p "$root/opt" "$root$prefix/share/applications"
echo other >"$root$prefix/share/applications/other.desktop"
mkdir -p "$root$prefix/share/man"   # there before, empty: stays

DESTDIR=$root bash "$source_dir/tools/install-game.sh" install "$copy" "$prefix" >"$tmp/install.log" ||
  { cat "$tmp/install.log" >&2; fail "install"; }
[ -f "$root$prefix/share/doc/tolmark/copyright" ] || fail "nothing was installed"
# Stripped, as the Debian package has it: no debugging sections.
program=$root$prefix/bin/tolmark
if [ -f "$program" ] && command -v readelf >/dev/null; then
  if readelf -S "$program" | grep -q '\.debug_'; then fail "make install installs the program unstripped"; fi
fi
DESTDIR=$root bash "$source_dir/tools/install-game.sh" uninstall "$copy" >"$tmp/uninstall.log" ||
  { cat "$tmp/uninstall.log" >&2; fail "uninstall"; }

left=$(cd "$root" && find . -mindepth 1 | sort | tr '\n' ' ')
wanted="./opt ./opt/tolmark-test ./opt/tolmark-test/share ./opt/tolmark-test/share/applications \
./opt/tolmark-test/share/applications/other.desktop ./opt/tolmark-test/share/man "
[ "$left" = "$wanted" ] || fail "after uninstall: $left; wanted: $wanted"
[ ! -e "$copy/installed_files.txt" ] || fail "installed_files.txt is left"

[ "$failures" -eq 0 ] || exit 1
echo "PASSED"
