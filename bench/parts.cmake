# Part speed: compute kernels as code parts against the same kernels run natively, both as an
# ordinary 32-bit process built with the part's flags and compiled into the 64-bit benchmark.
set(bench_parts_dir ${CMAKE_CURRENT_LIST_DIR}/parts)
korvanel_add_part(bench_integer_part SOURCES ${bench_parts_dir}/integer_part.c)
korvanel_add_part(bench_x87_part SOURCES ${bench_parts_dir}/x87_part.c)
korvanel_add_part(bench_empty_part SOURCES ${bench_parts_dir}/empty_part.c)
# A global written in a hot loop, in .data and on a page of its own.
korvanel_add_part(bench_counter_part SOURCES ${bench_parts_dir}/counter_part.c)
korvanel_add_part(bench_counter_own_page_part SOURCES ${bench_parts_dir}/counter_own_page_part.c)
# The same with SSE2, which the 64-bit build has.
korvanel_add_part(bench_integer_part_sse2 SOURCES ${bench_parts_dir}/integer_part.c CFLAGS -march=pentium4)

# bench_native32(<name> <kernel> [CFLAGS flag ...]): the part's kernel run as a static 32-bit
# program; the kernel file gets exactly the part's compiler flags, only main is hosted.
function(bench_native32 name kernel)
  cmake_parse_arguments(N "" "" "CFLAGS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.objs)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gcc ${KORVANEL_PART_CFLAGS} ${KORVANEL_PART_EXTRA_CFLAGS} -I${KORVANEL_PART_SDK} ${N_CFLAGS}
            -DKERNEL=${kernel}
            -c ${bench_parts_dir}/native32_kernel.c -o ${dir}/kernel.o
    COMMAND gcc -m32 -O2 -Wall -Werror -c ${bench_parts_dir}/native32_main.c -o ${dir}/main.o
    COMMAND gcc -m32 -static -o ${program} ${dir}/kernel.o ${dir}/main.o
    DEPENDS ${bench_parts_dir}/native32_kernel.c ${bench_parts_dir}/native32_main.c
            ${bench_parts_dir}/kernel_run.h ${bench_parts_dir}/kernels.h
    COMMENT "Building native 32-bit kernel program ${name}" VERBATIM)
  add_custom_target(native32_${name} ALL DEPENDS ${program})
endfunction()
bench_native32(bench_integer_native32 integer_frame)
bench_native32(bench_integer_native32_sse2 integer_frame CFLAGS -march=pentium4)
bench_native32(bench_x87_native32 x87_frame)
bench_native32(bench_counter_native32 counter_frame)

korvanel_add_bench(parts_bench SOURCES ${bench_parts_dir}/parts_bench.cpp)
target_include_directories(parts_bench PRIVATE ${bench_parts_dir} ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(parts_bench korvanel-part part_bench_integer_part part_bench_x87_part
                 part_bench_integer_part_sse2 part_bench_empty_part native32_bench_integer_native32
                 native32_bench_integer_native32_sse2 native32_bench_x87_native32
                 part_bench_counter_part part_bench_counter_own_page_part native32_bench_counter_native32)
