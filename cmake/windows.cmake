# The Windows program, cross-built with cmake/mingw-w64-x86_64.cmake against
# the static SDL2 that tools/build-sdl2-windows.sh builds (make windows).
# One self-contained tolmark.exe: SDL2, the C++ runtime and winpthread linked
# in statically, a GUI program (no console window), stripped, with the icon
# and a version resource.

# SDL2's own CMake config: Debian's patch breaks its sdl2-config and
# sdl2.pc for static linking. SDL2main is not needed: the backend says
# SDL_MAIN_HANDLED, so the game's own main() is the program's.
enable_language(RC)
find_package(SDL2 CONFIG REQUIRED)
set(TOLMARK_SDL2 SDL2::SDL2-static)

# The icon, drawn by tools/make-icons.cpp: built for the host in a build of
# its own, since the program that draws it must run here.
include(ExternalProject)
set(tolmark_host_dir ${CMAKE_BINARY_DIR}/host)
set(tolmark_host_icons ${tolmark_host_dir}/tolmark-make-icons)
ExternalProject_Add(tolmark_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${tolmark_host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DTOLMARK_SDL=OFF -DTOLMARK_TESTS=OFF -DTOLMARK_HEADLESS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${tolmark_host_dir} --target tolmark-make-icons
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${tolmark_host_icons}
  INSTALL_COMMAND "")

set(TOLMARK_ICO ${CMAKE_BINARY_DIR}/tolmark.ico)
add_custom_command(
  OUTPUT ${TOLMARK_ICO}
  COMMAND ${tolmark_host_icons} --ico ${TOLMARK_ICO} 16 20 24 32 40 48 64 256
  DEPENDS tolmark_host_tools ${tolmark_host_icons}
  COMMENT "Drawing the fortress icon for Windows"
  VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/src/app/windows/tolmark.rc.in ${CMAKE_BINARY_DIR}/tolmark.rc @ONLY)

# tolmark_windows_program(TARGET): the game executable as a Windows program.
# The manifest declares it DPI-aware (per monitor), so that Windows does not
# stretch and blur the picture at 125 or 150 % scaling.
configure_file(${CMAKE_SOURCE_DIR}/src/app/windows/tolmark.manifest.in ${CMAKE_BINARY_DIR}/tolmark.manifest @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/tolmark.rc PROPERTIES
  OBJECT_DEPENDS "${TOLMARK_ICO};${CMAKE_BINARY_DIR}/tolmark.manifest")

# tolmark_windows_program(TARGET): the game executable as a Windows program.
# Reproducible: no time stamp in the PE header (the paths of the build stay
# out through -ffile-prefix-map, set for every target in CMakeLists.txt).
function(tolmark_windows_program target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/tolmark.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp)
endfunction()
