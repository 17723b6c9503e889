korvanel_add_bench(sandbox_bench SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sandbox/sandbox_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sandbox/bench_parts.S)
add_dependencies(sandbox_bench korvanel-part)
target_include_directories(sandbox_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
