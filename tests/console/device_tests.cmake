# The real-terminal and plain devices: what can be checked in-process (the
# glyph table, the colour mapping, the plain device's keys and screens).
# The full-screen behaviour is covered by the tmux tests in tests/e2e.
add_executable(device_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/device_glyphs_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/plain_device_test.cpp
)
target_compile_options(device_tests PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_link_libraries(device_tests PRIVATE zamborix_console GTest::gtest_main)
gtest_discover_tests(device_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 20)
