# presentFrame on every path against a plain memcpy of the bytes it writes.
korvanel_add_bench(present_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
# The same on screen: the SDL driver's real renderer in an Xvfb of the benchmark's own.
korvanel_add_bench(present_x11_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/present_x11_bench.cpp)
target_include_directories(present_x11_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
