# The window as the host of a match over a relay (Xvfb when there is one).
if(TOLMARK_ONLINE AND TOLMARK_SDL)
  add_executable(window_host_tests ${CMAKE_CURRENT_LIST_DIR}/window_host_test.cpp)
  target_link_libraries(window_host_tests PRIVATE tolmark_test_support GTest::gtest_main)
  target_compile_definitions(window_host_tests PRIVATE TOLMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME window_host_tests
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/platform/sdl/with_xvfb.sh $<TARGET_FILE:window_host_tests>)
  set_tests_properties(window_host_tests PROPERTIES TIMEOUT 300
    ENVIRONMENT "TOLMARK_WINDOW_PROGRAM=$<TARGET_FILE:tolmark>;TOLMARK_SDL_PROBE=$<$<TARGET_EXISTS:sdl_probe>:$<TARGET_FILE:sdl_probe>>;SDL_AUDIODRIVER=dummy")
endif()
