# The functions of the authoring tools, the same in the source tree and in an installed
# package; only the krvtool they run differs. Before including this file, set
# KORVANEL_KRVTOOL (the program) and KORVANEL_KRVTOOL_DEPENDS (what every command depends on,
# so that a new krvtool remakes what it made). Everything lands in the current binary
# directory.

# One krvtool run that makes `file`, and `target`, built by default, that asks for it.
function(_korvanel_krvtool_output target file comment)
  cmake_parse_arguments(K "" "DEPFILE" "ARGS;DEPENDS" ${ARGN})
  set(depfile)
  if(K_DEPFILE)
    set(depfile DEPFILE ${K_DEPFILE})
  endif()
  add_custom_command(OUTPUT ${file}
    COMMAND ${KORVANEL_KRVTOOL} ${K_ARGS}
    DEPENDS ${K_DEPENDS} ${KORVANEL_KRVTOOL_DEPENDS}
    ${depfile}
    COMMENT "${comment}" VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file})
endfunction()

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
  _korvanel_krvtool_output(part_${name} ${img} "Building part ${name}.img"
    ARGS part ${sources} -o ${img} --depfile ${img}.d -- ${KORVANEL_PART_EXTRA_CFLAGS} ${P_CFLAGS}
    DEPENDS ${sources} ${P_DEPENDS} DEPFILE ${img}.d)
endfunction()

# korvanel_add_picture(<name> PNG file.png): <name>.pic, a picture entry made by
# `krvtool picture`; target picture_<name>.
function(korvanel_add_picture name)
  cmake_parse_arguments(P "" "PNG" "" ${ARGN})
  get_filename_component(png ${P_PNG} ABSOLUTE)
  set(pic ${CMAKE_CURRENT_BINARY_DIR}/${name}.pic)
  _korvanel_krvtool_output(picture_${name} ${pic} "Converting picture ${name}.pic"
    ARGS picture ${png} -o ${pic} DEPENDS ${png})
endfunction()

# korvanel_add_archive(<name> MANIFEST file [DEPENDS file-or-target ...] [QUIET]): <name>.krv,
# packed and checked by `krvtool pack`; target archive_<name>. An entry's file is looked up next
# to the manifest, then in the current binary directory. Files that the build makes must be
# named in DEPENDS so that they exist first; the others are found through the manifest.
# QUIET, for an archive broken on purpose: its warnings stay out of the build's output.
function(korvanel_add_archive name)
  cmake_parse_arguments(A "QUIET" "MANIFEST" "DEPENDS" ${ARGN})
  get_filename_component(manifest ${A_MANIFEST} ABSOLUTE)
  set(krv ${CMAKE_CURRENT_BINARY_DIR}/${name}.krv)
  set(quiet)
  if(A_QUIET)
    set(quiet -q)
  endif()
  _korvanel_krvtool_output(archive_${name} ${krv} "Packing ${name}.krv"
    ARGS pack ${manifest} -o ${krv} --search ${CMAKE_CURRENT_BINARY_DIR} --depfile ${krv}.d ${quiet}
    DEPENDS ${manifest} ${A_DEPENDS} DEPFILE ${krv}.d)
endfunction()
