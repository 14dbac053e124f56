#!/bin/bash
# The include rules that keep the layers apart, read from the link graph that
# CMake writes (BUILD/layers.txt). Usage: check-layers.sh LAYERS [SRC]
# (SRC defaults to the src folder beside this script). Prints every include
# that breaks a rule as file:line and exits 1 when there is one:
#   - SDL headers only in platform/sdl/, emscripten headers only in platform/web/,
#     Boost's and OpenSSL's (the WebSocket client) only in net/websocket/;
#   - a header of the project is named from src/, never by a relative path;
#   - a file includes only the headers of its own library and the faces of
#     the libraries its library links, directly or through others (a face is
#     what a library offers the ones above it; console.h for the console);
#   - every source file is built by a library or is a program's main.
# The compiler refuses most of these too, through each library's include
# root; this also covers the files a build leaves out and relative paths.
set -u
layers=${1:?usage: check-layers.sh LAYERS [SRC]}
src=${2:-$(dirname "$0")/../src}
[[ -r $layers ]] || { echo "check-layers: cannot read $layers" >&2; exit 2; }
layers=$(realpath "$layers")
cd "$src" || { echo "check-layers: no folder $src" >&2; exit 2; }
src=$(pwd)
files=$(mktemp)
trap 'rm -f "$files"' EXIT
find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sed 's|^\./||' | LC_ALL=C sort > "$files"

mapfile -t sources < "$files"
awk -v src="$src" -v layers="$layers" -v files="$files" '
    function dirname(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }
    # The library a file belongs to: a program by its main file, otherwise the
    # library of the deepest folder that holds it.
    function owner(file,    dir, lib) {
        if (file in programFile) return programFile[file]
        for (dir = dirname(file); dir != ""; dir = dirname(dir))
            if (dir in libraryOf) return libraryOf[dir]
        return ""
    }
    # Everything NAME links, directly or through others.
    function reach(name, seen,    i, n, parts) {
        n = split(linksOf[name], parts, " ")
        for (i = 1; i <= n; i++)
            if (!(parts[i] in seen)) { seen[parts[i]] = 1; reach(parts[i], seen) }
    }
    function linked(name, other,    seen) { split("", seen); reach(name, seen); return other in seen }
    function inFace(header, name,    seen, lib) {
        split("", seen); reach(name, seen)
        for (lib in seen) if ((lib SUBSEP header) in face) return 1
        return 0
    }
    function fail(why) {
        printf "%s/%s:%d: %s: %s\n", src, FILENAME, FNR, why, header
        failures++
    }
    BEGIN {
        while ((getline line < layers) > 0) {
            n = split(line, w, " ")
            if (w[1] == "library") { libraryOf[w[3]] = w[2]; folderOf[w[2]] = w[3] }
            else if (w[1] == "program") programFile[w[3]] = w[2]
            else if (w[1] == "face") for (i = 3; i <= n; i++) face[w[2], w[i]] = 1
            else if (w[1] == "links") { linksOf[w[2]] = ""; for (i = 3; i <= n; i++) linksOf[w[2]] = linksOf[w[2]] " " w[i] }
        }
        if (!("platform" in libraryOf)) { print "check-layers: no libraries in " layers > "/dev/stderr"; broken = 1; exit }
        while ((getline file < files) > 0) {
            exists[file] = 1
            lib = owner(file)
            if (lib == "") {
                printf "%s/%s:1: belongs to no library or program\n", src, file; failures++
            } else if (file ~ /\.cpp$/ && !(file in programFile) && folderOf[lib] != dirname(file)) {
                printf "%s/%s:1: no library builds it (%s takes the .cpp files of %s/ only)\n", src, file, lib, folderOf[lib]
                failures++
            }
        }
    }
    FNR == 1 { lib = owner(FILENAME) }
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
        header = substr($0, RSTART, RLENGTH)
        quoted = header ~ /"/
        sub(/^[^<"]*[<"]/, "", header)
        sub(/[>"]$/, "", header)
        file = FILENAME
        if (header ~ /^(SDL2\/)?SDL[A-Za-z0-9_]*\.h$/ && file !~ /^platform\/sdl\//)
            { fail("SDL headers belong in platform/sdl/"); next }
        if ((header ~ /^emscripten(\.h$|\/)/ || header == "html5.h") && file !~ /^platform\/web\//)
            { fail("emscripten headers belong in platform/web/"); next }
        if (header ~ /^boost\// && file !~ /^net\/websocket\//)
            { fail("Boost headers belong in net/websocket/"); next }
        if (header ~ /^openssl\// && file !~ /^net\/websocket\//)
            { fail("OpenSSL headers belong in net/websocket/"); next }
        beside = dirname(file) == "" ? header : dirname(file) "/" header
        if (header ~ /(^|\/)\.\.?\// || (quoted && !(header in exists) && (beside in exists)))
            { fail("a relative path: name the header from src/"); next }
        if (!(header in exists) || lib == "") next
        other = owner(header)
        if (other == lib || inFace(header, lib)) next
        if (other != "" && !linked(lib, other))
            fail(lib " does not link " other)
        else
            fail("not in the face of " other " that " lib " sees")
    }
    END { exit broken ? 2 : failures > 0 }
  ' "${sources[@]}"

