# The converter's benchmarks: an address CSV generator, the core's reading and processing (Google
# Benchmark) and the whole window's open and Process. bench/csv_run.sh runs them all against
# Python's csv module and prints the table.
find_package(benchmark REQUIRED)

add_executable(csv_generate ${CMAKE_CURRENT_LIST_DIR}/csvgen.cpp)

add_executable(csv_bench_core ${CMAKE_CURRENT_LIST_DIR}/csv_bench_core.cpp)
target_link_libraries(csv_bench_core PRIVATE fieldsmith_core benchmark::benchmark)

add_executable(csv_bench_window ${CMAKE_CURRENT_LIST_DIR}/csv_bench_window.cpp)
target_link_libraries(csv_bench_window PRIVATE fieldsmith_ui)
