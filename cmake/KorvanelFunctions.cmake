# The functions of the authoring kit, the same in the source tree and in an installed
# package; only the krvtool they run differs. Before including this file, set
# KORVANEL_KRVTOOL (the program) and KORVANEL_KRVTOOL_DEPENDS (what every command depends on,
# so that a new krvtool remakes what it made). Everything lands in the current binary
# directory.

# korvanel_add_part(<name> SOURCES a.c b.S ... [CFLAGS flag ...] [DEPENDS file ...])
# <name>.img, compiled, linked and made an executable image by `krvtool part`; target
# part_<name>. DEPENDS names files a source pulls in that the compiler does not report
# (.incbin).
function(korvanel_add_part name)
  cmake_parse_arguments(P "" "" "SOURCES;CFLAGS;DEPENDS" ${ARGN})
  set(sources)
  foreach(src ${P_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    list(APPEND sources ${abs})
  endforeach()
  set(img ${CMAKE_CURRENT_BINARY_DIR}/${name}.img)
  add_custom_command(OUTPUT ${img}
    COMMAND ${KORVANEL_KRVTOOL} part ${sources} -o ${img} --depfile ${img}.d
            -- ${KORVANEL_PART_EXTRA_CFLAGS} ${P_CFLAGS}
    DEPENDS ${sources} ${P_DEPENDS} ${KORVANEL_KRVTOOL_DEPENDS}
    DEPFILE ${img}.d
    COMMENT "Building part ${name}.img" VERBATIM)
  add_custom_target(part_${name} ALL DEPENDS ${img})
endfunction()

# korvanel_add_picture(<name> PNG file.png): <name>.pic, a picture entry made by
# `krvtool picture`; target picture_<name>.
function(korvanel_add_picture name)
  cmake_parse_arguments(P "" "PNG" "" ${ARGN})
  get_filename_component(png ${P_PNG} ABSOLUTE)
  set(pic ${CMAKE_CURRENT_BINARY_DIR}/${name}.pic)
  add_custom_command(OUTPUT ${pic}
    COMMAND ${KORVANEL_KRVTOOL} picture ${png} -o ${pic}
    DEPENDS ${png} ${KORVANEL_KRVTOOL_DEPENDS}
    COMMENT "Converting picture ${name}.pic" VERBATIM)
  add_custom_target(picture_${name} ALL DEPENDS ${pic})
endfunction()

# korvanel_add_archive(<name> MANIFEST file [DEPENDS file-or-target ...]): <name>.krv, packed
# and checked by `krvtool pack`; target archive_<name>. An entry's file is looked up next to
# the manifest, then in the current binary directory. Files that the build makes must be
# named in DEPENDS so that they exist first; the others are found through the manifest.
function(korvanel_add_archive name)
  cmake_parse_arguments(A "" "MANIFEST" "DEPENDS" ${ARGN})
  get_filename_component(manifest ${A_MANIFEST} ABSOLUTE)
  set(krv ${CMAKE_CURRENT_BINARY_DIR}/${name}.krv)
  add_custom_command(OUTPUT ${krv}
    COMMAND ${KORVANEL_KRVTOOL} pack ${manifest} -o ${krv}
            --search ${CMAKE_CURRENT_BINARY_DIR} --depfile ${krv}.d
    DEPENDS ${manifest} ${A_DEPENDS} ${KORVANEL_KRVTOOL_DEPENDS}
    DEPFILE ${krv}.d
    COMMENT "Packing ${name}.krv" VERBATIM)
  add_custom_target(archive_${name} ALL DEPENDS ${krv})
endfunction()
