# Picture against heard sound through a private sound server: one archive per real module,
# whose part turns white on a row of it.
include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
  set(sync_dir ${CMAKE_CURRENT_LIST_DIR}/sync)
  korvanel_add_part(sync_white_at_row SOURCES ${sync_dir}/white_at_row.c CFLAGS -DWHITE_ORDER=0 -DWHITE_ROW=16)
  set(sync_modules high-score.mod cerror-bomberclone_numero_2.xm music.s3m the_big_march_in_space.it)
  set(sync_archives)
  foreach(module ${sync_modules})
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/sync_${module}.manifest)
    file(WRITE ${manifest}
      "title \"Sync\"\nentry 1 module ${KORVANEL_TEST_MODULES_DIR}/${module}\n"
      "entry 2 image ${CMAKE_CURRENT_BINARY_DIR}/sync_white_at_row.img\nmusic 1\nexe 2\npop\n")
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sync_${module}.krv
      COMMAND krvtool pack ${manifest} -o ${CMAKE_CURRENT_BINARY_DIR}/sync_${module}.krv
      DEPENDS ${manifest} krvtool ${CMAKE_CURRENT_BINARY_DIR}/sync_white_at_row.img korvanel_test_modules
      COMMENT "Packing sync_${module}.krv" VERBATIM)
    list(APPEND sync_archives ${CMAKE_CURRENT_BINARY_DIR}/sync_${module}.krv)
  endforeach()
  add_custom_target(sync_archives ALL DEPENDS ${sync_archives})
  korvanel_add_bench(sync_bench SOURCES ${sync_dir}/sync_bench.cpp ${sync_dir}/capture.cpp
                     ${sync_dir}/align.cpp ${sync_dir}/pulse_daemon.cpp LIBS PkgConfig::PULSE PkgConfig::OPENMPT)
  string(REPLACE ";" " " sync_module_words "${sync_modules}")
  target_compile_definitions(sync_bench PRIVATE KORVANEL_PROGRAM="$<TARGET_FILE:korvanel>"
    KORVANEL_TEST_MODULES_DIR="${KORVANEL_TEST_MODULES_DIR}" SYNC_ARCHIVE_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    SYNC_MODULES="${sync_module_words}")
  add_dependencies(sync_bench sync_archives korvanel korvanel-part)
