add_executable(console_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/placeholder_test.cpp
)
target_compile_options(console_tests PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_link_libraries(console_tests PRIVATE zamborix_console GTest::gtest_main)
gtest_discover_tests(console_tests DISCOVERY_TIMEOUT 60)
