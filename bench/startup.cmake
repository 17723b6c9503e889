# Windowed start-up and exit of the whole program on an X server of the benchmark's own.
korvanel_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup/startup_bench.cpp)
target_include_directories(startup_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(startup_bench korvanel korvanel-part archive_sample)
