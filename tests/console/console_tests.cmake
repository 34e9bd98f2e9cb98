add_executable(console_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/text_screen_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/record_output_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/record_input_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runtime_errors_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/math_functions_test.cpp
)
target_compile_options(console_tests PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_link_libraries(console_tests PRIVATE zamborix_console GTest::gtest_main)
gtest_discover_tests(console_tests DISCOVERY_TIMEOUT 60)
