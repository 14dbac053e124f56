#!/usr/bin/env bash
# Installs a build tree into a temporary prefix, checks every file a desktop
# needs, then removes them again through the install manifest.
# Usage: check_install.sh <build dir> <1 when the game program is built, else 0>
set -euo pipefail
build=$1
with_program=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || {
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
}

# The program.
if [ "$with_program" = 1 ]; then
  program=$prefix/bin/tolmark
  if [ ! -x "$program" ]; then
    fail "bin/tolmark is missing or not executable"
  elif [ "$(head -c 4 "$program" | od -An -c | tr -d ' ')" != '177ELF' ]; then
    fail "bin/tolmark is not an ELF program"
  fi
fi

# The desktop entry starts the program by name and shows our icon.
entry=$prefix/share/applications/tolmark.desktop
if [ ! -f "$entry" ]; then
  fail "share/applications/tolmark.desktop is missing"
else
  grep -qx 'Exec=tolmark' "$entry" || fail "desktop entry: Exec is not tolmark"
  grep -qx 'Icon=tolmark' "$entry" || fail "desktop entry: Icon is not tolmark"
  grep -Eqx 'Categories=(.*;)?Game;.*' "$entry" || fail "desktop entry: not in the category Game"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate finds faults in the entry"
  else
    echo "note: desktop-file-validate not installed, entry not validated"
  fi
fi

# The icons: PNG pictures with an alpha channel, as large as their directory says.
for size in 32 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tolmark.png
  if [ ! -f "$icon" ]; then
    fail "icon ${size}x${size} is missing"
    continue
  fi
  # Signature (8 bytes), IHDR length and name (8), width, height (4 each),
  # bit depth, colour type.
  # shellcheck disable=SC2207  # the bytes are plain numbers
  header=($(od -An -tu1 -N26 "$icon"))
  signature="${header[*]:0:8}"
  width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
  height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
  [ "$signature" = "137 80 78 71 13 10 26 10" ] || fail "icon ${size}x${size} is no PNG file"
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    fail "icon ${size}x${size} is ${width}x${height} pixels"
  fi
  [ "${header[25]}" = 6 ] || fail "icon ${size}x${size} has no alpha channel (colour type ${header[25]})"
done

# The manual page, gzipped where gzip was found at build time.
manual=$prefix/share/man/man6/tolmark.6
if [ -f "$manual.gz" ]; then
  gzip -t "$manual.gz" || fail "tolmark.6.gz is no gzip file"
  gzip -dc "$manual.gz" >"$tmp/tolmark.6"
elif [ -f "$manual" ]; then
  cp "$manual" "$tmp/tolmark.6"
else
  fail "share/man/man6/tolmark.6(.gz) is missing"
fi
if [ -f "$tmp/tolmark.6" ]; then
  grep -q '^\.TH TOLMARK 6 ' "$tmp/tolmark.6" || fail "manual page: no .TH TOLMARK 6 line"
  grep -q '^tolmark \\- ' "$tmp/tolmark.6" || fail "manual page: no NAME line"
  for word in F1 F11 F12 Alt+Enter Space 'Num Lock'; do
    grep -q "$word" "$tmp/tolmark.6" || fail "manual page does not mention $word"
  done
  if command -v man >/dev/null && command -v groff >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$tmp/tolmark.6" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "man finds faults in the manual page: $warnings"
  fi
fi

# The software-centre listing: valid (offline), launching our desktop entry,
# with one release for each changelog entry, newest first.
metainfo=$prefix/share/metainfo/example.tolmark.Tolmark.metainfo.xml
if [ ! -f "$metainfo" ]; then
  fail "share/metainfo/example.tolmark.Tolmark.metainfo.xml is missing"
else
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$tmp/validate.log" 2>&1 ||
      fail "appstreamcli finds faults in the listing: $(cat "$tmp/validate.log")"
  else
    echo "note: appstreamcli not installed, listing not validated"
  fi
  grep -q '<launchable type="desktop-id">tolmark.desktop</launchable>' "$metainfo" ||
    fail "the listing does not launch tolmark.desktop"
  grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "the listing has no content rating"
  grep -q '<screenshot type="default">' "$metainfo" || fail "the listing has no default screenshot"
  for changelog in "$prefix/share/doc/tolmark/changelog"*; do
    [ -f "$changelog" ] || continue
    case $changelog in *.gz) gzip -dc "$changelog" ;; *) cat "$changelog" ;; esac |
      sed -n 's/^[a-z0-9][a-z0-9.+-]* (\([^)-]*\)\(-[^)]*\)\?).*/\1/p' >"$tmp/changelog-versions"
    sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" >"$tmp/listed-versions"
    [ -s "$tmp/changelog-versions" ] || fail "no versions found in the changelog"
    diff -u "$tmp/changelog-versions" "$tmp/listed-versions" >"$tmp/versions.diff" ||
      fail "the listing's releases are not the changelog's: $(cat "$tmp/versions.diff")"
  done
fi

[ -f "$prefix/share/doc/tolmark/copyright" ] || fail "share/doc/tolmark/copyright is missing"
# Outside a Debian package the changelog is no Debian changelog.
ls "$prefix/share/doc/tolmark/changelog"* >/dev/null 2>&1 || fail "share/doc/tolmark has no changelog"
[ ! -e "$prefix/share/doc/tolmark/changelog.Debian.gz" ] || fail "changelog.Debian.gz installed outside a Debian package"

# The manifest lists exactly the installed files, and removing what it
# lists (as make uninstall does) leaves no file behind.
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
  fail "cmake --install wrote no install_manifest.txt"
else
  find "$prefix" \( -type f -o -type l \) | sort >"$tmp/found"
  sort "$manifest" >"$tmp/listed"
  if ! diff -u "$tmp/listed" "$tmp/found" >"$tmp/diff"; then
    fail "install manifest and installed files differ:"
    cat "$tmp/diff" >&2
  fi
  xargs -d '\n' rm -f <"$manifest"
  left=$(find "$prefix" \( -type f -o -type l \))
  [ -z "$left" ] || fail "files left after removal through the manifest: $left"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed and removed cleanly"
