# --start-at on the sample demo: how long the player takes from launch to the first frame of
# its last scene, the beginning fast-forwarded in recorded time.
korvanel_add_bench(start_at_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/start_at/start_at_bench.cpp)
target_include_directories(start_at_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(start_at_bench korvanel korvanel-part archive_sample)
