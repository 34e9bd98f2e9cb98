# Coverage on 1-arc-second tiles: one station at 360 radials, and a list of
# 1,000 stations at 360 radials with 1 job and with every core. Built with
# the normal build when terrain is, run by hand:
#   build/bench/coverage_bench
if(ZAMBORIX_TERRAIN)
  add_executable(coverage_bench ${CMAKE_CURRENT_LIST_DIR}/coverage_bench.cpp)
  # -Wno-restrict: the GCC 12 false alarm in std::string (see cli/CMakeLists.txt).
  target_compile_options(coverage_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  target_link_libraries(coverage_bench PRIVATE zamborix_cli benchmark::benchmark)
endif()
