#!/usr/bin/env bash
# tolmark.exe is the same wherever and whenever it is linked: no time stamp
# in its PE header, no path of the build machine inside, and linking it twice
# more (into a folder of the test's own) gives the very same bytes.
#   reproducible_test.sh SOURCE_DIR     (EXE names the program, in its build folder)
set -euo pipefail
source_dir=$1
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -f "$EXE" ] || skip "$EXE is missing (make windows builds it)"
command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1 || skip "mingw-w64 is not installed"
build=$(cd "$(dirname "$EXE")" && pwd)
link=$build/CMakeFiles/tolmark.dir/link.txt
[ -f "$link" ] || skip "no link command in $build (make windows writes it)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

stamp=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$EXE" | grep '^Time/Date') || fail "objdump shows no time stamp field"
[[ "$stamp" =~ ^Time/Date[[:space:]]+Thu\ Jan\ \ 1\ 00:00:00\ 1970$ ]] || fail "the PE header has a time stamp: $stamp"
for path in "$source_dir" "$build" /usr/ /home/ /root/ /tmp/; do
    if grep -q -a -F "$path" "$EXE"; then
        fail "the program holds the path $path: $(strings -a "$EXE" | grep -F "$path" | head -n 3)"
    fi
done

# The link step alone, as CMake runs it, into the test's folder.
command=$(grep -e ' -o tolmark\.exe ' "$link") || fail "no link command in $link"
for n in 1 2; do
    mkdir -p "$tmp/$n"
    relink=${command/ -o tolmark.exe / -o $tmp/$n/tolmark.exe }
    relink=${relink/--out-implib,libtolmark.dll.a/--out-implib,$tmp/$n/libtolmark.dll.a}
    (cd "$build" && eval "$relink") >"$tmp/link.log" 2>&1 || { cat "$tmp/link.log" >&2; fail "relinking failed"; }
    sleep 1
done
cmp "$tmp/1/tolmark.exe" "$tmp/2/tolmark.exe" || fail "two links a second apart differ"
cmp "$tmp/1/tolmark.exe" "$EXE" || fail "a new link differs from $EXE"
echo "PASSED"
