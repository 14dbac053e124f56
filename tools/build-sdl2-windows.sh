#!/usr/bin/env bash
# SDL2 for the Windows build: Debian's source package of libsdl2, fetched
# with `apt-get source` (tools/install-deps.sh adds the deb-src entry) and
# built as a static library with its own CMake and the mingw toolchain.
#   build-sdl2-windows.sh DIR     source in DIR/source, the library in DIR/install
# Does nothing when DIR/install already holds it, built the same way.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${JOBS:-$(nproc)}
install=$dir/install
# The build folder's path stays out of the library (its assertions name
# their source files), so that tolmark.exe does not depend on where it was built.
flags=(-DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON
    "-DCMAKE_C_FLAGS=-ffile-prefix-map=$dir/=")
# What the library was built with: the flags and the toolchain file.
recipe="${flags[*]} $(cksum <"$root/cmake/mingw-w64-x86_64.cmake")"

if [ -f "$install/lib/cmake/SDL2/SDL2Config.cmake" ] && [ -f "$install/lib/libSDL2.a" ] &&
    [ "$(cat "$install/recipe" 2>/dev/null)" = "$recipe" ]; then
    exit 0
fi

if ! ls -d "$dir"/source/libsdl2-*/ >/dev/null 2>&1; then
    rm -rf "$dir/source"
    mkdir -p "$dir/source"
    echo "Fetching SDL2's Debian source package"
    # As root, apt cannot hand the download to its own user in a folder that
    # user may not write; the download then simply runs as root.
    (cd "$dir/source" && apt-get source -qq libsdl2 2>&1 | grep -v "unsandboxed as root" || true)
    ls -d "$dir"/source/libsdl2-*/ >/dev/null 2>&1 ||
        { echo "apt-get source libsdl2 failed: is there a deb-src entry (tools/install-deps.sh)?" >&2; exit 1; }
fi
source_dir=$(ls -d "$dir"/source/libsdl2-*/ | head -n1)

echo "Building SDL2 for Windows (static) from $source_dir"
rm -rf "$dir/build" "$install"
start=$SECONDS
cmake -S "$source_dir" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$install" "${flags[@]}" >"$dir/configure.log" ||
    { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir/build" -j"$jobs" >"$dir/build.log" || { tail -n 50 "$dir/build.log"; exit 1; }
cmake --install "$dir/build" >/dev/null
printf '%s\n' "$recipe" >"$install/recipe"
echo "SDL2 for Windows built in $((SECONDS - start)) s"
