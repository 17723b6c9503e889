# Real tracker modules from Debian game-data packages, fetched once into the build tree
# for the sound tests and benchmark.
set(KORVANEL_TEST_MODULES_DIR ${CMAKE_BINARY_DIR}/test-modules)
include_guard(GLOBAL)
set(_modules high-score.mod cerror-bomberclone_numero_2.xm music.s3m the_big_march_in_space.it)
list(TRANSFORM _modules PREPEND ${KORVANEL_TEST_MODULES_DIR}/ OUTPUT_VARIABLE _module_paths)
add_custom_command(
  OUTPUT ${_module_paths}
  # Offline the build goes on; the sound tests then fail and name the missing files.
  COMMAND sh -c "\"$0\" \"$1\" || echo 'fetch-test-modules failed: the sound tests will fail' >&2"
          ${CMAKE_SOURCE_DIR}/scripts/fetch-test-modules.sh ${KORVANEL_TEST_MODULES_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/scripts/fetch-test-modules.sh
  COMMENT "Fetching test modules from Debian packages"
  VERBATIM)
add_custom_target(korvanel_test_modules ALL DEPENDS ${_module_paths})
