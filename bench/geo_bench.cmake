# The terrain's speed and memory: a site's HAAT with 8 and 360 radials on
# 1-arc-second tiles plain and compressed, folders of 10 to 1,500 tiles,
# huge zipped and sparse GeoTIFFs, and 200 stations in a folder of 100
# tiles, beside the floor of the computation. Built with the normal build
# when terrain is, run by hand:
#   build/bench/geo_bench
if(ZAMBORIX_TERRAIN)
  add_executable(geo_bench ${CMAKE_CURRENT_LIST_DIR}/geo_bench.cpp)
  target_compile_options(geo_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS})
  find_package(GDAL CONFIG REQUIRED)
  # GDAL writes the benchmark's own rasters.
  target_link_libraries(geo_bench PRIVATE zamborix_study GDAL::GDAL benchmark::benchmark)
endif()
