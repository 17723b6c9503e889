# The sample demo played whole, headless and under Xvfb: CPU per thread, frame pacing, presents.
korvanel_add_bench(demo_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/demo/demo_bench.cpp)
target_include_directories(demo_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(demo_bench korvanel-part archive_sample)
