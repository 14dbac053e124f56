# The browser build (emcmake): the web backend and its main on top of the
# game's libraries, linked into build-web/web/: index.html, index.js,
# index.wasm, favicon.png, the web app manifest with its icons, and sw.js,
# the service worker that keeps them all. Nothing else of the project is
# built here.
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

configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/manifest.webmanifest ${web_dir}/manifest.webmanifest COPYONLY)
# The page as a guest of a match over the relay (guest.html#room=CODE); it
# needs the relay, so it stays out of the offline cache.
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/relay_guest/guest.html ${web_dir}/guest.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/relay_guest/guest.js ${web_dir}/guest.js COPYONLY)

set(icon_dir ${CMAKE_BINARY_DIR}/icon)
set(web_icons ${web_dir}/favicon.png ${web_dir}/icon-192.png ${web_dir}/icon-512.png)
add_custom_command(
  OUTPUT ${web_icons}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND ${TOLMARK_ICON_TOOL} ${icon_dir} 32 192 512
  COMMAND ${CMAKE_COMMAND} -E copy ${icon_dir}/32x32.png ${web_dir}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${icon_dir}/192x192.png ${web_dir}/icon-192.png
  COMMAND ${CMAKE_COMMAND} -E copy ${icon_dir}/512x512.png ${web_dir}/icon-512.png
  DEPENDS ${TOLMARK_ICON_TOOL}
  COMMENT "Drawing the page's icons"
  VERBATIM)

# Every file of the page but the service worker itself.
set(web_kept index.html index.js index.wasm favicon.png manifest.webmanifest icon-192.png icon-512.png)
# index.js and index.wasm come with tolmark-web, which is linked anew whenever either changes.
set(web_kept_paths ${web_kept})
list(REMOVE_ITEM web_kept_paths index.js index.wasm)
list(TRANSFORM web_kept_paths PREPEND ${web_dir}/)
add_custom_command(
  OUTPUT ${web_dir}/sw.js
  COMMAND ${CMAKE_COMMAND} -DWEB_DIR=${web_dir} "-DFILES=${web_kept}" -DVERSION=${PROJECT_VERSION}
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/platform/web/sw.js.in -DOUT=${web_dir}/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web-service-worker.cmake
  DEPENDS tolmark-web ${web_kept_paths} ${CMAKE_SOURCE_DIR}/src/platform/web/sw.js.in
          ${CMAKE_SOURCE_DIR}/cmake/web-service-worker.cmake
  COMMENT "Writing the page's service worker"
  VERBATIM)
add_custom_target(tolmark-web-files ALL DEPENDS ${web_icons} ${web_dir}/sw.js)
