# korvanel-thumbnailer as a file manager runs it, a fresh process for each thumbnail.
korvanel_add_bench(thumbnail_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/thumbnail/thumbnail_bench.cpp)
target_include_directories(thumbnail_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(thumbnail_bench korvanel-thumbnailer korvanel-part archive_sample)
target_compile_definitions(thumbnail_bench PRIVATE KORVANEL_THUMBNAILER="$<TARGET_FILE:korvanel-thumbnailer>")
