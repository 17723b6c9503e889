# Part speed: compute kernels as code parts against the same kernels compiled natively.
set(bench_parts_dir ${CMAKE_CURRENT_LIST_DIR}/parts)
korvanel_add_part(bench_integer_part SOURCES ${bench_parts_dir}/integer_part.c)
korvanel_add_part(bench_x87_part SOURCES ${bench_parts_dir}/x87_part.c)
# The same with SSE2, which the native build has: the difference is then the sandbox alone.
korvanel_add_part(bench_integer_part_sse2 SOURCES ${bench_parts_dir}/integer_part.c CFLAGS -march=pentium4)
korvanel_add_bench(parts_bench SOURCES ${bench_parts_dir}/parts_bench.cpp)
target_include_directories(parts_bench PRIVATE ${bench_parts_dir})
add_dependencies(parts_bench korvanel-part part_bench_integer_part part_bench_x87_part part_bench_integer_part_sse2)
