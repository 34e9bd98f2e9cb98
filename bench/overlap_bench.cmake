# Contour protection on 1-arc-second tiles: one pair at 360 radials, and a
# proposal against 20 stations on 1 job and on every core. Built with the
# normal build when terrain is, run by hand:
#   build/bench/overlap_bench
if(ZAMBORIX_TERRAIN)
  add_executable(overlap_bench ${CMAKE_CURRENT_LIST_DIR}/overlap_bench.cpp)
  # -Wno-restrict: the GCC 12 false alarm in std::string (see cli/CMakeLists.txt).
  target_compile_options(overlap_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  target_link_libraries(overlap_bench PRIVATE zamborix_cli benchmark::benchmark)
endif()
