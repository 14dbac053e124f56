# Installing Tolmark as a desktop game (program, desktop entry, icons, manual
# page, copyright) and packing the same files into a Debian package.
#
# The icons are drawn at build time by tools/make-icons.cpp (with zlib only),
# so neither the repository nor a fresh machine needs ImageMagick or binary
# picture files.

set(TOLMARK_ICON_SIZES 32 64 128 256)
set(tolmark_data_dir ${CMAKE_BINARY_DIR}/data)

# Directories made by the install get rwxr-xr-x whatever the umask, as the
# Debian package needs them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- Icons -------------------------------------------------------------------
find_package(ZLIB REQUIRED)
add_executable(tolmark-make-icons ${CMAKE_SOURCE_DIR}/tools/make-icons.cpp)
target_link_libraries(tolmark-make-icons PRIVATE tolmark_backend_contract tolmark_standard_streams ZLIB::ZLIB)

set(tolmark_icon_files)
foreach(size IN LISTS TOLMARK_ICON_SIZES)
  list(APPEND tolmark_icon_files ${tolmark_data_dir}/icons/${size}x${size}.png)
endforeach()
# Leak checking is left to the tests: a sanitizer build must not fail here
# because LeakSanitizer cannot run in some build sandboxes.
add_custom_command(
  OUTPUT ${tolmark_icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${tolmark_data_dir}/icons
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:tolmark-make-icons> ${tolmark_data_dir}/icons ${TOLMARK_ICON_SIZES}
  DEPENDS tolmark-make-icons
  COMMENT "Drawing the fortress icons"
  VERBATIM)

# --- Manual page -------------------------------------------------------------
# Gzipped without name and time stamp, so that the package is reproducible.
find_program(TOLMARK_GZIP gzip)
if(TOLMARK_GZIP)
  set(tolmark_manual ${tolmark_data_dir}/tolmark.6.gz)
  add_custom_command(
    OUTPUT ${tolmark_manual}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/tolmark.6 ${tolmark_data_dir}/tolmark.6
    COMMAND ${TOLMARK_GZIP} -9nf ${tolmark_data_dir}/tolmark.6
    DEPENDS ${CMAKE_SOURCE_DIR}/data/tolmark.6
    COMMENT "Compressing the manual page"
    VERBATIM)
else()
  set(tolmark_manual ${CMAKE_SOURCE_DIR}/data/tolmark.6)
endif()

# --- Changelog ---------------------------------------------------------------
# Installed as changelog.gz; only the Debian package names it changelog.Debian.gz
# (in cpack-debian-layout.cmake below), which outside a Debian package would
# claim a Debian maintainer's changes.
set(tolmark_changelog ${tolmark_data_dir}/changelog)
if(TOLMARK_GZIP)
  string(APPEND tolmark_changelog .gz)
  add_custom_command(
    OUTPUT ${tolmark_changelog}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/changelog ${tolmark_data_dir}/changelog
    COMMAND ${TOLMARK_GZIP} -9nf ${tolmark_data_dir}/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog
    VERBATIM)
else()
  configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${tolmark_changelog} COPYONLY)
endif()

# --- Copyright ---------------------------------------------------------------
# The package's copyright file: the game's licence, followed by the licence of
# the console fonts that the game's glyphs come from.
set(font_licence ${CMAKE_SOURCE_DIR}/src/platform/fonts/FONT-LICENSE.txt)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE tolmark_copyright)
file(READ ${font_licence} text)
string(APPEND tolmark_copyright "\n-----\n\n${text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${font_licence})
# Written through configure_file so that the file changes only with its text.
file(WRITE ${tolmark_data_dir}/copyright.new "${tolmark_copyright}")
configure_file(${tolmark_data_dir}/copyright.new ${tolmark_data_dir}/copyright COPYONLY)

# --- Software-centre listing ------------------------------------------------
include(${CMAKE_CURRENT_LIST_DIR}/metainfo.cmake)
set(TOLMARK_APPSTREAM_ID example.tolmark.Tolmark)
set(TOLMARK_HOMEPAGE "https://tolmark.example/" CACHE STRING
    "The game's home page, ending in /, named in the software-centre listing (screenshots/ below it)")
tolmark_changelog_releases(${CMAKE_SOURCE_DIR}/data/changelog TOLMARK_RELEASES)
set(tolmark_metainfo ${tolmark_data_dir}/${TOLMARK_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/tolmark.metainfo.xml.in ${tolmark_metainfo} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog)

add_custom_target(tolmark_data ALL
                  DEPENDS ${tolmark_icon_files} ${tolmark_manual} ${tolmark_changelog})

# --- Install rules -----------------------------------------------------------
# The program itself is installed where it is built (CMakeLists.txt).
install(FILES ${CMAKE_SOURCE_DIR}/data/tolmark.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS TOLMARK_ICON_SIZES)
  install(FILES ${tolmark_data_dir}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME tolmark.png)
endforeach()
install(FILES ${tolmark_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${tolmark_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The package's name, not PROJECT_NAME: Debian wants /usr/share/doc/tolmark.
install(FILES ${tolmark_data_dir}/copyright ${tolmark_changelog}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolmark)

# --- Debian package (make package, or cpack -G DEB in the build directory) --
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolmark)
set(CPACK_PACKAGE_VENDOR "The Tolmark developers")
set(TOLMARK_MAINTAINER "Tolmark maintainers <maintainers@tolmark.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${TOLMARK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artillery duel for two players at one keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Two brick fortresses stand at the ends of a random hilly landscape. Both
players aim at the same time, each with six keys of their own, then both
shells fly at once under gravity and a random wind, leaving fading trails. A
shell that enters the other fortress wrecks it and scores; the match runs to
a score maximum agreed at the start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps (dpkg-dev) names the libraries the program links against,
# the SDL2 runtime among them, with the versions it needs; without it the
# package states them by hand.
find_program(TOLMARK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOLMARK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12), libc6, libstdc++6, libgcc-s1")
  if(TOLMARK_TLS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libssl3")
  endif()
endif()
# Debian keeps games in /usr/games; `cmake --install` keeps bin/. So the
# package moves the program after CPack has staged the files, and takes off
# the sections that a plain strip leaves.
find_program(TOLMARK_OBJCOPY NAMES objcopy)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cpack-debian-layout.cmake @ONLY CONTENT [[
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${stage}/@CMAKE_INSTALL_DATADIR@/doc/tolmark")
foreach(ending .gz "")
  if(EXISTS "${doc}/changelog${ending}")
    file(RENAME "${doc}/changelog${ending}" "${doc}/changelog.Debian${ending}")
  endif()
endforeach()
set(bin "${stage}/@CMAKE_INSTALL_BINDIR@")
if(EXISTS "${bin}/tolmark")
  file(MAKE_DIRECTORY "${stage}/games")
  file(RENAME "${bin}/tolmark" "${stage}/games/tolmark")
  file(GLOB rest "${bin}/*")
  if(NOT rest)
    file(REMOVE_RECURSE "${bin}")
  endif()
  if(EXISTS "@TOLMARK_OBJCOPY@")
    execute_process(COMMAND "@TOLMARK_OBJCOPY@" --remove-section=.comment --remove-section=.note
                            "${stage}/games/tolmark" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/cpack-debian-layout.cmake)
# package_source: the source tree without .git and the build directories.
set(CPACK_SOURCE_GENERATOR TGZ)
# The dots as [.]: CPack writes these into a file of CMake code, where a
# backslash would have to be escaped twice.
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/build[^/]*/" "/out/" "[.]swp$")
include(CPack)
