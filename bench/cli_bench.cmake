# The command line's parallel table and batch: the time to the first row, a
# batch of 10^6 lines and a table of about 10^6 rows with their peak memory,
# and every whole metre from 30 to 1600 m
# for every class (about 16,300 ERP searches) with 1, 2, 4, 8 and 15 jobs.
# Built with the normal build, run by hand:
#   build/bench/cli_bench
add_executable(cli_bench ${CMAKE_CURRENT_LIST_DIR}/cli_bench.cpp)
# -Wno-restrict: the GCC 12 false alarm in std::string (see cli/CMakeLists.txt).
target_compile_options(cli_bench PRIVATE ${ZAMBORIX_STRICT_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
target_link_libraries(cli_bench PRIVATE zamborix_cli benchmark::benchmark)
