#!/usr/bin/env bash
# tolmark.exe stands alone: a GUI program (no console window) that imports
# only DLLs every Windows has, with the fortress icon, its version and
# copyright, and a manifest that makes it DPI-aware.
#   exe_test.sh VERSION     (EXE names the program)
set -euo pipefail
version=$1
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -f "$EXE" ] || skip "$EXE is missing (make windows builds it)"
for tool in x86_64-w64-mingw32-objdump x86_64-w64-mingw32-windres; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh installs it)"
done

headers=$(x86_64-w64-mingw32-objdump -p "$EXE")
grep -q "^Subsystem.*(Windows GUI)" <<<"$headers" || fail "not a GUI program: $(grep ^Subsystem <<<"$headers")"

# Windows' own DLLs; a runtime DLL (libstdc++-6, libwinpthread-1, SDL2) would
# have to be shipped beside the program.
# bcrypt (random room codes) and ws2_32 (sockets) are Windows' own since Vista.
system_dlls=" advapi32 bcrypt gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 version winmm ws2_32 "
dlls=$(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers")
[ -n "$dlls" ] || fail "no imported DLLs listed"
for dll in $dlls; do
    [[ "$system_dlls" == *" ${dll%.dll} "* ]] || fail "imports $dll, which is not part of Windows"
done

resources=$(x86_64-w64-mingw32-windres -i "$EXE" -O rc 2>/dev/null)
grep -q "RT_GROUP_ICON" <<<"$resources" || fail "no icon resource"
grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || fail "no version resource for $version"
grep -q 'VALUE "LegalCopyright", "Copyright (C) [0-9]* The Tolmark developers' <<<"$resources" ||
    fail "no LegalCopyright in the version resource"
# Without a DPI-aware manifest Windows stretches the window at 125 % and blurs it.
grep -q "^1 24 /\* RT_MANIFEST \*/" <<<"$resources" || fail "no manifest resource"
grep -q 'dpiAwareness.*PerMonitorV2' <<<"$resources" || fail "the manifest does not declare DPI awareness"
echo "PASSED"
