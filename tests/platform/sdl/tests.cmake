# The SDL backend in a real window: each test starts an X server of its own
# (Xvfb), types with xdotool and reads the window back with sdl_probe. They
# skip, saying why, where Xvfb or xdotool is missing.
if(TARGET tolmark_sdl)
  set(sdl_dir ${CMAKE_CURRENT_LIST_DIR})
  # In sanitizer builds: the system libraries' own leaks are not the game's.
  set(sdl_lsan "LSAN_OPTIONS=suppressions=${sdl_dir}/lsan.supp:print_suppressions=0")

  # The backend's own tests; those that need a display run on Xvfb.
  add_executable(sdl_backend_tests ${sdl_dir}/sdl_backend_test.cpp ${sdl_dir}/sdl_pads_test.cpp)
  target_link_libraries(sdl_backend_tests PRIVATE tolmark_sdl tolmark_game tolmark_pads GTest::gtest_main)
  add_test(NAME sdl_backend_tests COMMAND bash ${sdl_dir}/with_xvfb.sh $<TARGET_FILE:sdl_backend_tests>)
  set_tests_properties(sdl_backend_tests PROPERTIES ENVIRONMENT "${sdl_lsan}" TIMEOUT 600)

  # The window's key table against the page's (plain C++, built natively here).
  add_executable(key_mapping_tests ${sdl_dir}/key_mapping_test.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/keys.cpp)
  target_link_libraries(key_mapping_tests PRIVATE tolmark_sdl GTest::gtest_main)
  gtest_discover_tests(key_mapping_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

  find_package(X11)
  if(X11_FOUND)
    add_executable(sdl_probe ${sdl_dir}/sdl_probe.cpp)
    target_link_libraries(sdl_probe PRIVATE tolmark_sdl X11::X11 PkgConfig::PNG)
    set(window_env "${sdl_lsan};GAME=$<TARGET_FILE:tolmark>;HEADLESS=$<TARGET_FILE:tolmark-headless>;PROBE=$<TARGET_FILE:sdl_probe>")
    file(GLOB window_tests CONFIGURE_DEPENDS ${sdl_dir}/*_test.sh)
    foreach(script ${window_tests})
      get_filename_component(name ${script} NAME_WE)
      string(REGEX REPLACE "_test$" "" name ${name})
      add_test(NAME sdl_${name} COMMAND bash ${script})
      set_tests_properties(sdl_${name} PROPERTIES
        ENVIRONMENT "${window_env}"
        SKIP_RETURN_CODE 77 TIMEOUT 900)
    endforeach()
    # The same title through SDL's renderer, the path taken where there is a
    # graphics device (the CPU path is the one taken on Xvfb).
    add_test(NAME sdl_window_title_renderer COMMAND bash ${sdl_dir}/window_title_test.sh)
    set_tests_properties(sdl_window_title_renderer PROPERTIES
      ENVIRONMENT "SDL_RENDER_DRIVER=software;${window_env}"
      SKIP_RETURN_CODE 77 TIMEOUT 900)
  else()
    message(STATUS "No X11 development files: the real-window tests are left out")
  endif()
endif()
