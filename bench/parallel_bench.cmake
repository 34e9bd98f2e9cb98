# The ordered stream under table, batch, plot and coverage, on items of the
# size of a coverage station (about 30 ms of CPU each): 200 items on one
# job, 1,000 and 10,000 on 15. Built with the normal build, run by hand:
#   build/bench/parallel_bench
add_executable(parallel_bench ${CMAKE_CURRENT_LIST_DIR}/parallel_bench.cpp)
target_compile_options(parallel_bench PRIVATE ${ZAMBORIX_STRICT_WARNINGS})
target_link_libraries(parallel_bench PRIVATE zamborix_study benchmark::benchmark)
