#!/usr/bin/env bash
# make install and make uninstall: the files of a build under a prefix (and
# DESTDIR, when set), and their removal, with the directories that the install
# made and that are empty once the files are gone.
#
#   install-game.sh install BUILD PREFIX     writes BUILD/installed_files.txt and
#                                            BUILD/installed_dirs.txt
#   install-game.sh uninstall BUILD          removes what they list
set -euo pipefail
action=${1:-}
build=${2:-}
destdir=${DESTDIR:-}

case $action in
install)
  prefix=$3
  # A trial install shows which directories the real one will make.
  trial=$(mktemp -d)
  trap 'rm -rf "$trial"' EXIT
  DESTDIR=$trial cmake --install "$build" --prefix "$prefix" >/dev/null
  : >"$build/installed_dirs.txt.new"
  while IFS= read -r dir; do
    dir=${dir#"$trial"}
    [ -n "$dir" ] && [ ! -d "$destdir$dir" ] && echo "$dir" >>"$build/installed_dirs.txt.new"
  done < <(find "$trial" -mindepth 1 -type d)
  # Stripped, as the Debian package is: the debugging data stay in the build.
  cmake --install "$build" --prefix "$prefix" --strip
  # cmake --install writes install_manifest.txt, and so do cpack and the
  # install test; this list is make install's own.
  cp "$build/install_manifest.txt" "$build/installed_files.txt"
  mv "$build/installed_dirs.txt.new" "$build/installed_dirs.txt"
  ;;
uninstall)
  if [ ! -f "$build/installed_files.txt" ]; then
    echo "Nothing to uninstall: $build/installed_files.txt is missing (make install writes it)."
    exit 0
  fi
  sed "s|^|$destdir|" "$build/installed_files.txt" | xargs -r -d '\n' rm -fv
  # The deepest first, each only when empty: a directory that holds other
  # files stays.
  if [ -f "$build/installed_dirs.txt" ]; then
    sort -r "$build/installed_dirs.txt" | while IFS= read -r dir; do
      [ -d "$destdir$dir" ] && rmdir --ignore-fail-on-non-empty -v "$destdir$dir"
    done
  fi
  rm -f "$build/installed_files.txt" "$build/installed_dirs.txt"
  ;;
*)
  echo "usage: install-game.sh install BUILD PREFIX | uninstall BUILD" >&2
  exit 2
  ;;
esac
