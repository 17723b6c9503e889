# Unpacking throughput in bytes of output a second: both stages on warm host buffers, with
# memcpy of the same size as the reference; and the real paths on real archives (the
# sample demo and a larger synthetic one), `krvtool unpack` and the player's entry load
# into fresh guest memory, beside the warm figure and a memcpy into fresh memory.
set(kit ${CMAKE_SOURCE_DIR}/tools/krvtool)
korvanel_add_bench(unpack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/unpack/unpack_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unpack/unpack_paths_bench.cpp
  ${kit}/bit_writer.cpp ${kit}/lz_encode.cpp ${kit}/rle_encode.cpp ${kit}/pack_stages.cpp)
target_include_directories(unpack_bench PRIVATE ${kit})

add_executable(unpack_write_shapes ${CMAKE_CURRENT_LIST_DIR}/unpack/write_shapes.cpp)
target_compile_options(unpack_write_shapes PRIVATE ${KORVANEL_WARNINGS})
target_include_directories(unpack_write_shapes PRIVATE ${CMAKE_SOURCE_DIR}/bench)
set(shapes ${CMAKE_CURRENT_BINARY_DIR}/unpack_code.bin)
foreach(i 1 2 3 4)
  list(APPEND shapes ${CMAKE_CURRENT_BINARY_DIR}/unpack_picture${i}.bin)
endforeach()
add_custom_command(OUTPUT ${shapes}
  COMMAND unpack_write_shapes ${CMAKE_CURRENT_BINARY_DIR}
  DEPENDS unpack_write_shapes
  COMMENT "Writing the synthetic archive's entries" VERBATIM)
korvanel_add_archive(unpack_synthetic MANIFEST ${CMAKE_CURRENT_LIST_DIR}/unpack/synthetic.manifest
  DEPENDS ${shapes})
add_dependencies(unpack_bench krvtool archive_sample archive_unpack_synthetic)
