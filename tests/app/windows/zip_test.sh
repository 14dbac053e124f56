#!/usr/bin/env bash
# The Windows download (make windows-zip): tolmark.exe as built, a README.txt
# that a Windows player can read in Notepad (keys, options, the SmartScreen
# warning), and the licence of every part inside; made twice, the same bytes.
#   zip_test.sh SOURCE_DIR VERSION     (EXE names the program, in its build folder)
set -euo pipefail
source_dir=$1
version=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -f "$EXE" ] || skip "$EXE is missing (make windows builds it)"
command -v zip >/dev/null 2>&1 || skip "zip is not installed (tools/install-deps.sh installs it)"
build=$(cd "$(dirname "$EXE")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

zip=$build/tolmark-$version-windows-x86_64.zip
bash "$source_dir/tools/make-windows-zip.sh" "$build" >"$tmp/make.log" 2>&1 || { cat "$tmp/make.log" >&2; fail "make-windows-zip.sh"; }
[ -f "$zip" ] || fail "no $zip"
cp "$zip" "$tmp/first.zip"
sleep 1
bash "$source_dir/tools/make-windows-zip.sh" "$build" >/dev/null 2>&1 || fail "make-windows-zip.sh, second time"
cmp -s "$zip" "$tmp/first.zip" || fail "the zip made a second time differs"

mkdir "$tmp/out"
(cd "$tmp/out" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
listed=$(cd "$tmp/out" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
wanted="./LICENSE.txt ./README.txt ./licenses/SDL2.txt ./licenses/boost.txt ./licenses/font.txt ./licenses/gcc-runtime.txt \
./licenses/mingw-w64.txt ./licenses/winpthreads.txt ./tolmark.exe "
[ "$listed" = "$wanted" ] || fail "the zip holds: $listed; wanted: $wanted"
cmp -s "$tmp/out/tolmark.exe" "$EXE" || fail "the zip's tolmark.exe is not the one built"

readme=$tmp/out/README.txt
for word in "Version $version" F1 F11 F12 Alt+Enter Space "--window" "--help" SmartScreen "More info" "Run anyway" \
    "top row" Winkel "--host" "--join"; do
    grep -q -F -- "$word" "$readme" || fail "README.txt does not mention $word"
done
# Windows line ends throughout, so that every Notepad shows the lines.
for text in "$tmp"/out/*.txt "$tmp"/out/licenses/*.txt; do
    [ -s "$text" ] || fail "$(basename "$text") is empty"
    if grep -q $'[^\r]$' "$text" || grep -q '^$' "$text"; then fail "$(basename "$text") has lines without CR LF"; fi
done
# Each licence is the one of its part.
while IFS='|' read -r file phrase; do
    grep -q -F "$phrase" "$tmp/out/$file" || fail "$file does not hold '$phrase'"
done <<'LICENCES'
LICENSE.txt|Permission is hereby granted, free of charge
licenses/font.txt|console fonts
licenses/SDL2.txt|Sam Lantinga
licenses/mingw-w64.txt|the mingw-w64 project
licenses/winpthreads.txt|winpthreads
licenses/gcc-runtime.txt|GCC RUNTIME LIBRARY EXCEPTION
licenses/boost.txt|Boost Software License - Version 1.0
LICENCES
# The game's licence is the project's own.
diff -q <(tr -d '\r' <"$tmp/out/LICENSE.txt") "$source_dir/LICENSE" >/dev/null || fail "LICENSE.txt is not the project's LICENSE"
echo "PASSED"
