# The browser build (emcmake): the web backend and its main on top of the
# game's libraries, linked into build-web/web/ (index.html, index.js,
# index.wasm, favicon.png). Nothing else of the project is built here.
#
# Asyncify lets the game's blocking loop wait for the browser's events; the
# end of the program and the round restart stay C++ exceptions.

set(TOLMARK_ICON_TOOL "" CACHE FILEPATH "The native tolmark-make-icons program, which draws the favicon")
if(NOT TOLMARK_ICON_TOOL)
  message(FATAL_ERROR "The web build needs TOLMARK_ICON_TOOL, the native tolmark-make-icons program "
                      "(make web builds it and passes it).")
endif()

# tolmark_web and tolmark-web themselves are declared with the other libraries.
set(web_dir ${CMAKE_BINARY_DIR}/web)
set_target_properties(tolmark-web PROPERTIES
  OUTPUT_NAME index SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_dir})
target_link_options(tolmark-web PRIVATE -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144 -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432)
# The page itself is ours, copied as it is (emcc's own HTML step needs a
# minifier that Debian's emscripten cannot run).
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${web_dir}/index.html COPYONLY)

# emcc's JavaScript tools need Debian's node modules, which a node from
# elsewhere does not look for.
set_property(TARGET tolmark-web PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

add_custom_command(
  OUTPUT ${web_dir}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
  COMMAND ${TOLMARK_ICON_TOOL} ${CMAKE_BINARY_DIR}/icon 32
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/icon/32x32.png ${web_dir}/favicon.png
  DEPENDS ${TOLMARK_ICON_TOOL}
  COMMENT "Drawing the favicon"
  VERBATIM)
add_custom_target(tolmark-web-favicon ALL DEPENDS ${web_dir}/favicon.png)
