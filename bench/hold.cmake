# Short work between gate calls: parts that work a given time between their calls, held as the
# player holds them, unheld, and the same work run natively; and a part that only waits.
korvanel_add_bench(hold_bench SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hold/hold_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hold/work_parts.S)
add_dependencies(hold_bench korvanel-part)
target_include_directories(hold_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
target_compile_definitions(hold_bench PRIVATE KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}")
add_dependencies(hold_bench korvanel_test_modules)
