# The propagation model's speed: one TVFMFS distance search and one ITPLBV
# sweep. Built with the normal build, run by hand:
#   build/bench/model_bench
add_executable(model_bench ${CMAKE_CURRENT_LIST_DIR}/model_bench.cpp)
target_compile_options(model_bench PRIVATE ${ZAMBORIX_STRICT_WARNINGS})
target_link_libraries(model_bench PRIVATE zamborix_model benchmark::benchmark)
