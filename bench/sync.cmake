# Picture against heard sound through a private sound server, per output path.
include(${CMAKE_SOURCE_DIR}/cmake/SyncSupport.cmake)
korvanel_add_bench(sync_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sync/sync_bench.cpp LIBS korvanel_sync_support)
target_compile_definitions(sync_bench PRIVATE KORVANEL_PROGRAM="$<TARGET_FILE:korvanel>"
  KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}" SYNC_ARCHIVE_DIR="${KORVANEL_SYNC_DIR}"
  SYNC_MODULES="${KORVANEL_SYNC_MODULE_WORDS}")
add_dependencies(sync_bench korvanel_sync_archives korvanel korvanel-part)
