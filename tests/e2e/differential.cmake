# The differential check: plain mode on a pipe against the scripted keyboard
# in-process, for the same typed lines. The test starts the built program.
add_executable(differential_tests ${CMAKE_CURRENT_LIST_DIR}/differential_test.cpp)
target_compile_options(differential_tests PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_compile_definitions(differential_tests PRIVATE ZAMBORIX_PROGRAM="$<TARGET_FILE:zamborix>")
target_link_libraries(differential_tests PRIVATE zamborix_test_support zamborix_terminal GTest::gtest_main)
add_dependencies(differential_tests zamborix)
gtest_discover_tests(differential_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 60 LABELS e2e)
