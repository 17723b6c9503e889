# Unpacking throughput in MB/s of output, with memcpy of the same size as the reference.
set(kit ${CMAKE_SOURCE_DIR}/tools/krvtool)
korvanel_add_bench(unpack_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/unpack_bench.cpp
  ${kit}/bit_writer.cpp ${kit}/lz_encode.cpp ${kit}/rle_encode.cpp ${kit}/pack_stages.cpp)
target_include_directories(unpack_bench PRIVATE ${kit})
