# The start of a command as a process: erp, --version and contour (no
# terrain) against the build without terrain, and a site that loads the
# terrain module. Built with the normal build, run by hand:
#   ZAMBORIX_MINIMAL=build-minimal/app/zamborix build/bench/startup_bench
add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_compile_options(startup_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_compile_definitions(startup_bench PRIVATE
  ZAMBORIX_PROGRAM="$<TARGET_FILE:zamborix>"
  ZAMBORIX_TERRAIN_BUILT=$<BOOL:${ZAMBORIX_TERRAIN}>)
target_link_libraries(startup_bench PRIVATE benchmark::benchmark)
add_dependencies(startup_bench zamborix)
