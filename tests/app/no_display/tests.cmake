# The real game where there is no display: one line saying so, status 1.
if(TARGET tolmark)
  add_test(NAME no_display COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_display_test.sh $<TARGET_FILE:tolmark>)
  # In sanitizer builds: the system libraries' own leaks are not the game's.
  set_tests_properties(no_display PROPERTIES TIMEOUT 60 ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/platform/sdl/lsan.supp:print_suppressions=0")
endif()
