# Boost's headers for the Windows build. The mingw tree has no Boost, and the
# headers-only parts used (Asio, Beast) are the same for every target, so the
# host's are taken: through a folder of the build tree that holds nothing but
# a link to them, so that no other header of the host's /usr/include can come
# in, as a system folder, so that their warnings are not ours, and under the
# build tree, so that no path of the host gets into the program.
find_path(TOLMARK_BOOST_INCLUDE_DIR boost/version.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TOLMARK_BOOST_INCLUDE_DIR)
  message(FATAL_ERROR "Boost's headers are missing (tools/install-deps.sh game installs libboost-dev)")
endif()
file(STRINGS ${TOLMARK_BOOST_INCLUDE_DIR}/boost/version.hpp boost_version REGEX "^#define BOOST_VERSION [0-9]+")
string(REGEX REPLACE "^#define BOOST_VERSION ([0-9]+).*$" "\\1" boost_version "${boost_version}")
if(boost_version LESS 107400)
  message(FATAL_ERROR "Boost ${boost_version} in ${TOLMARK_BOOST_INCLUDE_DIR} is older than 1.74")
endif()
set(boost_view ${CMAKE_BINARY_DIR}/boost-headers)
file(REMOVE_RECURSE ${boost_view})
file(MAKE_DIRECTORY ${boost_view})
file(CREATE_LINK ${TOLMARK_BOOST_INCLUDE_DIR}/boost ${boost_view}/boost SYMBOLIC)
add_library(tolmark_boost_headers INTERFACE)
target_include_directories(tolmark_boost_headers SYSTEM INTERFACE ${boost_view})
set(TOLMARK_BOOST tolmark_boost_headers)
# GCC names system headers by their real path (through the link): that path
# stays out of the program as the build's own do.
target_compile_options(tolmark_boost_headers INTERFACE -ffile-prefix-map=${TOLMARK_BOOST_INCLUDE_DIR}/=)
