include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/SyncSupport.cmake)  # the private PulseAudio daemon
korvanel_add_bench(sound_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound/sound_bench.cpp
  LIBS PkgConfig::OPENMPT korvanel_sync_support)
target_compile_definitions(sound_bench PRIVATE KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}")
add_dependencies(sound_bench korvanel_test_modules)
