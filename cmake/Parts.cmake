# krvtool's CMake functions inside this tree: they run the krvtool built here, with the SDK
# of the source tree, and the project's own parts compile without a warning.
include(${CMAKE_CURRENT_LIST_DIR}/PartFlags.cmake)
set(KORVANEL_PART_SDK ${CMAKE_SOURCE_DIR}/tools/krvtool/part)
set(KORVANEL_KRVTOOL $<TARGET_FILE:krvtool>)
set(KORVANEL_KRVTOOL_DEPENDS krvtool korvanel_part_runtime)
set(KORVANEL_PART_EXTRA_CFLAGS -Werror)
include(${CMAKE_CURRENT_LIST_DIR}/KorvanelFunctions.cmake)
