# The page in Debian's chromium, driven by playwright-core (tests/web/*_test.js).
# Two fixtures come first: the page built with emscripten into web-page/, and
# playwright-core installed from the lock file into web-node/. Each test
# compares the page with the headless driver's snapshots of the same keys;
# layout, problems and offline test the page around the picture.
# The key mapping is plain C++ and is also tested natively (web_keys_tests).
add_executable(web_keys_tests ${CMAKE_CURRENT_LIST_DIR}/keys_test.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/keys.cpp)
target_link_libraries(web_keys_tests PRIVATE tolmark_platform GTest::gtest_main)
gtest_discover_tests(web_keys_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

# The browser tests are not in the sanitizer build: no native code of theirs runs.
if(NOT TOLMARK_SANITIZE)
  set(web_page_dir ${CMAKE_BINARY_DIR}/web-page)
  set(web_node_dir ${CMAKE_BINARY_DIR}/web-node)
  add_test(NAME web_page_build
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/prepare.sh page ${CMAKE_SOURCE_DIR} ${web_page_dir}
                   $<TARGET_FILE:tolmark-make-icons>)
  set_tests_properties(web_page_build PROPERTIES FIXTURES_SETUP web_page SKIP_RETURN_CODE 77 TIMEOUT 900)
  add_test(NAME web_node_install COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/prepare.sh node ${web_node_dir})
  set_tests_properties(web_node_install PROPERTIES FIXTURES_SETUP web_node SKIP_RETURN_CODE 77 TIMEOUT 600)

  # The page as red's guest of a native host, through the relay.
  if(TOLMARK_ONLINE)
    add_executable(online_host_probe ${CMAKE_CURRENT_LIST_DIR}/online_host_probe.cpp)
    target_link_libraries(online_host_probe PRIVATE tolmark_test_support)
    target_compile_definitions(online_host_probe PRIVATE TOLMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME web_relay_guest COMMAND node ${CMAKE_CURRENT_LIST_DIR}/relay_guest_test.js)
    set_tests_properties(web_relay_guest PROPERTIES
      FIXTURES_REQUIRED "web_page;web_node" SKIP_RETURN_CODE 77 TIMEOUT 300
      ENVIRONMENT "NODE_PATH=${web_node_dir}/node_modules;TOLMARK_WEB_DIR=${web_page_dir}/web;TOLMARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLMARK_HOST_PROBE=$<TARGET_FILE:online_host_probe>")
  endif()
  # Two pages, host and guest, through the relay.
  add_test(NAME web_relay_host COMMAND node ${CMAKE_CURRENT_LIST_DIR}/relay_host_test.js)
  set_tests_properties(web_relay_host PROPERTIES
    FIXTURES_REQUIRED "web_page;web_node" SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "NODE_PATH=${web_node_dir}/node_modules;TOLMARK_WEB_DIR=${web_page_dir}/web;TOLMARK_SOURCE_DIR=${CMAKE_SOURCE_DIR};TOLMARK_HEADLESS=$<TARGET_FILE:tolmark-headless>")
  foreach(name title match page held_keys layout problems offline pads touch computer)
    add_test(NAME web_${name} COMMAND node ${CMAKE_CURRENT_LIST_DIR}/${name}_test.js)
    set_tests_properties(web_${name} PROPERTIES
      FIXTURES_REQUIRED "web_page;web_node" SKIP_RETURN_CODE 77 TIMEOUT 300
      ENVIRONMENT "NODE_PATH=${web_node_dir}/node_modules;TOLMARK_WEB_DIR=${web_page_dir}/web;TOLMARK_HEADLESS=$<TARGET_FILE:tolmark-headless>")
  endforeach()
endif()
