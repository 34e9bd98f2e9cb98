# The allocation studies on a synthetic list of 30,000 FCC records: reading
# and indexing it, one site's 100 channels on one core, and spacing
# --proposals of 1,000 sites on 1 and 15 jobs. Built with the normal build,
# run by hand:
#   build/bench/allocation_bench
add_executable(allocation_bench ${CMAKE_CURRENT_LIST_DIR}/allocation_bench.cpp)
# -Wno-restrict: the GCC 12 false alarm in std::string (see cli/CMakeLists.txt).
target_compile_options(allocation_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_link_libraries(allocation_bench PRIVATE zamborix_cli benchmark::benchmark)
