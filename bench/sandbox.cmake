korvanel_add_bench(sandbox_bench SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sandbox/sandbox_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sandbox/bench_parts.S)
add_dependencies(sandbox_bench korvanel-part)
