# tolmark.exe (make windows) under wine, on Xvfb like the window tests and
# read back with their sdl_probe. One fresh wine prefix per run, made by the
# first test; the tests share it one at a time. They skip, saying why, where
# wine or the .exe is missing. make test-windows runs them (label windows).
if(TARGET tolmark AND NOT TOLMARK_SANITIZE)
  find_package(X11)
endif()
if(TARGET tolmark AND NOT TOLMARK_SANITIZE AND X11_FOUND)
  set(TOLMARK_WINDOWS_EXE ${CMAKE_SOURCE_DIR}/build-windows/tolmark.exe
      CACHE FILEPATH "The Windows program that the wine tests run")
  set(windows_dir ${CMAKE_CURRENT_LIST_DIR})
  set(wine_dir ${CMAKE_BINARY_DIR}/wine)

  add_test(NAME windows_exe COMMAND bash ${windows_dir}/exe_test.sh ${PROJECT_VERSION})
  set_tests_properties(windows_exe PROPERTIES
    ENVIRONMENT "EXE=${TOLMARK_WINDOWS_EXE}" LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 120)

  add_test(NAME windows_reproducible COMMAND bash ${windows_dir}/reproducible_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows_reproducible PROPERTIES
    ENVIRONMENT "EXE=${TOLMARK_WINDOWS_EXE}" LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 120)

  add_test(NAME windows_zip COMMAND bash ${windows_dir}/zip_test.sh ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
  set_tests_properties(windows_zip PROPERTIES
    ENVIRONMENT "EXE=${TOLMARK_WINDOWS_EXE}" LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 120)

  add_test(NAME windows_prefix COMMAND bash ${windows_dir}/make_prefix.sh ${wine_dir})
  set_tests_properties(windows_prefix PROPERTIES
    ENVIRONMENT "EXE=${TOLMARK_WINDOWS_EXE}" FIXTURES_SETUP wine_prefix RESOURCE_LOCK wine_prefix
    LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 600)

  set(wine_env "EXE=${TOLMARK_WINDOWS_EXE};WINE_DIR=${wine_dir};GAME=$<TARGET_FILE:tolmark>;HEADLESS=$<TARGET_FILE:tolmark-headless>;PROBE=$<TARGET_FILE:sdl_probe>")
  foreach(name title close command_line)
    add_test(NAME windows_${name} COMMAND bash ${windows_dir}/${name}_test.sh)
    set_tests_properties(windows_${name} PROPERTIES
      ENVIRONMENT "${wine_env}" FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix
      LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 900)
  endforeach()
endif()

# tolmark.exe as the host of a match over a relay that the test starts.
if(TARGET tolmark AND NOT TOLMARK_SANITIZE AND X11_FOUND AND TOLMARK_ONLINE)
  add_executable(wine_host_tests ${windows_dir}/wine_host_test.cpp)
  target_link_libraries(wine_host_tests PRIVATE tolmark_test_support GTest::gtest_main)
  add_test(NAME windows_online COMMAND bash ${windows_dir}/wine_host_test.sh $<TARGET_FILE:wine_host_tests>)
  set_tests_properties(windows_online PROPERTIES
    ENVIRONMENT "${wine_env}" FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix
    LABELS windows SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
