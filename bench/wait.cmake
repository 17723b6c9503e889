# How much of a core a waiting player takes: the whole program, headless, in a music wait
# and parked on an unknown operation.
include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
korvanel_add_bench(wait_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/wait/wait_bench.cpp)
target_compile_definitions(wait_bench PRIVATE KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}")
add_dependencies(wait_bench korvanel krvtool korvanel_test_modules)
