# Which toolkits a program or module links, from ldd:
#   cmake -DPROGRAM=<file> "-DEXPECT=<toolkits>" -P check_toolkits.cmake
# Of libSDL2, libgtk-3, libavcodec (FFmpeg) and libdw, those in EXPECT must be among its libraries
# and the others must not (so that a check that finds nothing can't pass by looking in the
# wrong place, every file but krvtool expects one).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE libs ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${err}")
endif()
set(found)
foreach(toolkit libSDL2 libgtk-3 libavcodec libdw)
  string(FIND "${libs}" "${toolkit}" at)
  if(at GREATER_EQUAL 0)
    list(APPEND found ${toolkit})
  endif()
endforeach()
if(NOT "${found}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "${PROGRAM} should link '${EXPECT}', links '${found}':\n${libs}")
endif()
