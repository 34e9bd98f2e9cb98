# The terrain's speed and memory: a site's HAAT with 8 and 360 radials on a
# synthetic 1-arc-second tile, and on the same tile in a folder of a
# hundred. Built with the normal build when terrain is, run by hand:
#   build/bench/geo_bench
if(ZAMBORIX_TERRAIN)
  add_executable(geo_bench ${CMAKE_CURRENT_LIST_DIR}/geo_bench.cpp)
  target_compile_options(geo_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS})
  target_link_libraries(geo_bench PRIVATE zamborix_study benchmark::benchmark)
endif()
