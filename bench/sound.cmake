include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
korvanel_add_bench(sound_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound/sound_bench.cpp
  LIBS PkgConfig::OPENMPT)
target_compile_definitions(sound_bench PRIVATE KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}")
add_dependencies(sound_bench korvanel_test_modules)
