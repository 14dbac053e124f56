#!/usr/bin/env bash
# make run installs only the "game" set of tools/install-deps.sh, make
# headless the "game" and "headless" sets. This checks that those builds need
# nothing more: configuring the game alone (no tests; the headless driver only
# with "headless") succeeds, and every file outside the source tree that the
# configuration found, that the sources include and that the programs link
# belongs to a Debian package that the sets bring in.
# Usage: game_packages.sh <source dir> <build dir of a normal build> [headless]
set -euo pipefail
source_dir=$1
build=$2

for tool in dpkg-query dpkg apt-cache; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is missing"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

sets=(game)
headless=OFF
targets=(tolmark tolmark_sdl tolmark_game tolmark_shot tolmark_field tolmark_controls tolmark_state
         tolmark_platform tolmark_command_line tolmark-make-icons)
if [ "${3:-}" = headless ]; then
  sets+=(headless)
  headless=ON
  targets+=(tolmark-headless tolmark_headless tolmark_headless_backend)
fi
game=()
for set in "${sets[@]}"; do
  mapfile -t -O "${#game[@]}" game < <(bash "$source_dir/tools/install-deps.sh" --list "$set")
done
# Everything the sets bring in: the packages and all they depend on.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${game[@]}" 2>/dev/null |
  sed -n 's/^ *\(|\?\(Pre\)\?Depends: \)\?<\?\([^ >]*\)>\?$/\3/p' | sed 's/:.*//' | sort -u >"$tmp/closure"
[ -s "$tmp/closure" ] || { echo "SKIPPED: apt-cache knows no packages (apt-get update first)"; exit 77; }

# The game alone configures.
if ! cmake -S "$source_dir" -B "$tmp/game" -DTOLMARK_TESTS=OFF -DTOLMARK_HEADLESS=$headless >"$tmp/configure.log" 2>&1; then
  cat "$tmp/configure.log" >&2
  fail "the build of the sets ${sets[*]} does not configure"
fi

# The files: paths the configuration stored, headers the game's objects were
# built from (the compilers' dependency files, which Ninja keeps in its own
# log), libraries its programs link.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
if [[ $generator == Ninja* ]] && ! command -v ninja >/dev/null; then
  echo "SKIPPED: the build is Ninja's and there is no ninja to read its dependencies"; exit 77
fi
{
  grep -o '/usr/[^;: ]*' "$tmp/game/CMakeCache.txt" || true
  if [[ $generator == Ninja* ]]; then
    # Each object, then its headers indented; only the game's objects count.
    ninja -C "$build" -t deps | awk -v targets=" ${targets[*]} " '
      /^[^ \t]/ { dir = $1; sub(/^CMakeFiles\//, "", dir); sub(/\.dir\/.*$/, "", dir); keep = index(targets, " " dir " ") > 0; next }
      keep && NF { print $1 }' | grep '^/usr/' || true
    for target in "${targets[@]}"; do
      ninja -C "$build" -t query "$target" >/dev/null 2>&1 || continue
      ninja -C "$build" -t commands "$target" | tail -n 1 | tr ' ' '\n' | grep '^/usr/' || true
    done
  else
    for target in "${targets[@]}"; do
      [ -d "$build/CMakeFiles/$target.dir" ] || continue
      find "$build/CMakeFiles/$target.dir" -name '*.d' -exec cat {} + | tr ' \\' '\n\n' | grep '^/usr/' || true
      if [ -f "$build/CMakeFiles/$target.dir/link.txt" ]; then
        tr ' ' '\n' <"$build/CMakeFiles/$target.dir/link.txt" | grep '^/usr/' || true
      fi
    done
  fi
} | sort -u >"$tmp/files"
[ -s "$tmp/files" ] || fail "no files found to check"

# Each file to its package (symbolic links as the file they lead to); files no
# package owns (made on the machine) need none.
while IFS= read -r file; do
  if [ -f "$file" ]; then readlink -f "$file"; fi
done <"$tmp/files" | sort -u >"$tmp/real"
# "pkg: /path", "pkg:arch: /path" or "pkg1, pkg2: /path".
{ xargs -r -d '\n' dpkg -S <"$tmp/real" 2>/dev/null || true; } |
  sed -n 's/^\([^/]*\): \(\/.*\)$/\1\t\2/p' |
  while IFS=$'\t' read -r owners file; do
    tr ',' '\n' <<<"$owners" | sed 's/^ *//; s/:.*//' | while IFS= read -r package; do echo "$package $file"; done
  done >"$tmp/packages"

while read -r package file; do
  grep -qx "$package" "$tmp/closure" || fail "$file belongs to $package, which the sets ${sets[*]} do not install"
done < <(sort -u -k1,1 "$tmp/packages")

checked=$(cut -d' ' -f1 "$tmp/packages" | sort -u | wc -l)
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "PASSED: $(wc -l <"$tmp/files") files from $checked packages, all brought in by the sets ${sets[*]}"
