# FIND_ERP: the fast search (class A at its reference HAAT) and the slowest
# ones found (a high HAAT at the lowest distance, about a thousand
# evaluator calls).
add_executable(front_bench front_erp_search_bench.cpp)
# The benchmark replaces operator new and delete by malloc and free to count
# allocations; GCC pairs the inlined free with the new-expressions of the
# benchmark library's static set-up and reports a mismatch that is none.
target_compile_options(front_bench PRIVATE ${ZAMBORIX_TEST_WARNINGS} -Wno-mismatched-new-delete)
# The search set-up is the tests' own (tests/support/search_setup), so the
# benchmark measures the searches the tests check.
target_link_libraries(front_bench PRIVATE zamborix_test_support benchmark::benchmark)
