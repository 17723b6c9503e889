# sdk_strings_program32(<name> <source>): a static 32-bit program built from <source> with the
# SDK's memcpy, memmove and memset linked in as sdk_memcpy, sdk_memmove and sdk_memset,
# compiled from the SDK's own file with the parts' flags, so that a test or a benchmark can
# hold them against the C library in one process. The program is <binary dir>/<name>, built by
# the target sdk32_<name>.
function(sdk_strings_program32 name source)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.objs)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(runtime ${CMAKE_SOURCE_DIR}/tools/krvtool/part/part_runtime.c)
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gcc ${KORVANEL_PART_CFLAGS} -Werror -Dmemcpy=sdk_memcpy -Dmemmove=sdk_memmove
            -Dmemset=sdk_memset -I${CMAKE_SOURCE_DIR}/tools/krvtool/part -c ${runtime} -o ${dir}/sdk.o
    COMMAND gcc -m32 -O2 -Wall -Werror -c ${source} -o ${dir}/main.o
    COMMAND gcc -m32 -static -o ${program} ${dir}/main.o ${dir}/sdk.o
    DEPENDS ${source} ${runtime} ${CMAKE_SOURCE_DIR}/tools/krvtool/part/korvanel_part.h
    COMMENT "Building 32-bit program ${name} with the SDK's string functions" VERBATIM)
  add_custom_target(sdk32_${name} ALL DEPENDS ${program})
endfunction()
