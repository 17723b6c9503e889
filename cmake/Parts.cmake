# korvanel_add_part(<name> SOURCES a.c b.S ... [CFLAGS flag ...])
# Builds a 32-bit code part: freestanding objects linked at address 0 with their
# relocations kept, then turned into an executable image by `krvtool image`.
# Produces ${CMAKE_CURRENT_BINARY_DIR}/<name>.img and the target part_<name>.
set(KORVANEL_PART_SDK ${CMAKE_SOURCE_DIR}/tools/krvtool/part)
set(KORVANEL_PART_CFLAGS -m32 -march=i686 -ffreestanding -fno-pic -fno-pie -nostdlib
    -fno-stack-protector -fno-asynchronous-unwind-tables -fno-builtin
    -fno-tree-loop-distribute-patterns -O2 -Wall -Werror
    -I${KORVANEL_PART_SDK})

function(korvanel_add_part name)
  cmake_parse_arguments(P "" "" "SOURCES;CFLAGS" ${ARGN})
  set(objs)
  # gcc may emit memcpy and memset on its own; every part gets them.
  foreach(src ${P_SOURCES} ${KORVANEL_PART_SDK}/part_runtime.c)
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(base ${src} NAME)
    string(REPLACE "." "_" base ${base})
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/${name}.objs/${base}.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${name}.objs
      COMMAND gcc ${KORVANEL_PART_CFLAGS} ${P_CFLAGS} -MD -MF ${obj}.d -c ${abs} -o ${obj}
      DEPENDS ${abs}
      DEPFILE ${obj}.d
      COMMENT "Compiling part ${name}: ${base}" VERBATIM)
    list(APPEND objs ${obj})
  endforeach()
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(img ${CMAKE_CURRENT_BINARY_DIR}/${name}.img)
  add_custom_command(OUTPUT ${elf}
    COMMAND ld -m elf_i386 -q --no-warn-rwx-segments -T ${KORVANEL_PART_SDK}/part.ld -o ${elf} ${objs}
    DEPENDS ${objs} ${KORVANEL_PART_SDK}/part.ld
    COMMENT "Linking part ${name}" VERBATIM)
  add_custom_command(OUTPUT ${img}
    COMMAND $<TARGET_FILE:krvtool> image ${elf} -o ${img}
    DEPENDS ${elf} krvtool
    COMMENT "Making executable image ${name}.img" VERBATIM)
  add_custom_target(part_${name} ALL DEPENDS ${img})
endfunction()
