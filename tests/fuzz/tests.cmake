# The fuzzing corpus as a regression test in every build.
add_executable(fuzz_corpus_tests ${CMAKE_CURRENT_LIST_DIR}/corpus_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz_keys.cpp)
target_include_directories(fuzz_corpus_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz_corpus_tests PRIVATE tolmark_headless_backend tolmark_game GTest::gtest_main)
target_compile_definitions(fuzz_corpus_tests PRIVATE TOLMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
gtest_discover_tests(fuzz_corpus_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
