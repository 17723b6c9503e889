# Recording speed: the whole sample demo recorded at the default 1440 x 1080, 60 fps, in
# recorded seconds per wall-clock second, for each container.
korvanel_add_bench(record_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/record/record_bench.cpp LIBS PkgConfig::FFMPEG)
add_dependencies(record_bench korvanel archive_sample)
