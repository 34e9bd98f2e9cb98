# FIND_ERP: the fast search (class A at its reference HAAT) and the slowest
# ones found (a high HAAT at the lowest distance, about a thousand
# evaluator calls).
add_executable(front_bench front_erp_search_bench.cpp)
target_compile_options(front_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS})
target_link_libraries(front_bench PRIVATE zamborix_front benchmark::benchmark)
