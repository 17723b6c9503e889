# presentFrame on every path against a plain memcpy of the bytes it writes.
korvanel_add_bench(present_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
