# What the sync benchmark and the sound-server tests share: a private PulseAudio daemon or
# PipeWire, capturing what its sink played, the kit's output rendered offline and found in a
# capture, and two archives per real module: one whose part turns white on row 16 of order 0,
# one whose part flips between black and white every fourth row.
include_guard(GLOBAL)  # what it sets is cached, so every directory that includes it sees it
include(${CMAKE_SOURCE_DIR}/tests/sound/modules.cmake)
set(sync_support_dir ${CMAKE_SOURCE_DIR}/tests/support/sync)
add_library(korvanel_sync_support STATIC ${sync_support_dir}/private_server.cpp
  ${sync_support_dir}/capture.cpp ${sync_support_dir}/capture_pulse.cpp ${sync_support_dir}/capture_pipewire.cpp
  ${sync_support_dir}/pipewire_stream.cpp ${sync_support_dir}/align.cpp)
target_include_directories(korvanel_sync_support PUBLIC ${sync_support_dir})
target_compile_options(korvanel_sync_support PRIVATE ${KORVANEL_WARNINGS})
target_sources(korvanel_sync_support PRIVATE ${sync_support_dir}/sync_run.cpp ${sync_support_dir}/clicks.cpp)
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
target_link_libraries(korvanel_sync_support PUBLIC PkgConfig::PULSE PkgConfig::PULSE_SIMPLE PkgConfig::PIPEWIRE
  PkgConfig::OPENMPT Threads::Threads)

# Where korvanel_add_archive writes them: the binary directory of the first that includes this.
set(KORVANEL_SYNC_DIR ${CMAKE_CURRENT_BINARY_DIR} CACHE INTERNAL "")
set(KORVANEL_SYNC_MODULES high-score.mod cerror-bomberclone_numero_2.xm music.s3m the_big_march_in_space.it)
file(MAKE_DIRECTORY ${KORVANEL_SYNC_DIR})
set(_sync_part_dir ${CMAKE_CURRENT_BINARY_DIR})
korvanel_add_part(sync_white_at_row SOURCES ${sync_support_dir}/white_at_row.c CFLAGS -DWHITE_ORDER=0 -DWHITE_ROW=16)
korvanel_add_part(sync_flip_at_rows SOURCES ${sync_support_dir}/flip_at_rows.c
  CFLAGS -I${sync_support_dir} -DFLIP_SECONDS=10 DEPENDS ${sync_support_dir}/sync_colour.h)
set(_sync_archives)
foreach(module ${KORVANEL_SYNC_MODULES})
  foreach(kind white_at_row flip_at_rows)
    # sync_<module>.krv turns white once, sync_flips_<module>.krv flips.
    set(name sync_${module})
    if(kind STREQUAL flip_at_rows)
      set(name sync_flips_${module})
    endif()
    set(manifest ${KORVANEL_SYNC_DIR}/${name}.manifest)
    # Written only when it changes, so a new configure packs nothing again.
    file(CONFIGURE OUTPUT ${manifest} CONTENT
      "title \"Sync\"\nentry 1 module ${KORVANEL_TEST_MODULES_DIR}/${module}\nentry 2 image ${_sync_part_dir}/sync_${kind}.img\nmusic 1\nexe 2\npop\n")
    korvanel_add_archive(${name} MANIFEST ${manifest}
      DEPENDS ${_sync_part_dir}/sync_${kind}.img ${KORVANEL_TEST_MODULES_DIR}/${module})
    list(APPEND _sync_archives ${KORVANEL_SYNC_DIR}/${name}.krv)
  endforeach()
endforeach()
add_custom_target(korvanel_sync_archives ALL DEPENDS ${_sync_archives})
string(REPLACE ";" " " sync_words "${KORVANEL_SYNC_MODULES}")
set(KORVANEL_SYNC_MODULE_WORDS "${sync_words}" CACHE INTERNAL "")
