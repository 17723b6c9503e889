# Which toolkits a program loads, from ldd:
#   cmake -DPROGRAM=<file> -DEXPECT=none|both -P check_toolkits.cmake
# none: neither SDL2 nor GTK 3 may be among its libraries; both: both must be (so that a
# check that finds nothing can't pass by looking in the wrong place).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE libs ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${err}")
endif()
set(found)
foreach(toolkit libSDL2 libgtk-3)
  string(FIND "${libs}" "${toolkit}" at)
  if(at GREATER_EQUAL 0)
    list(APPEND found ${toolkit})
  endif()
endforeach()
if(EXPECT STREQUAL "none" AND found)
  message(FATAL_ERROR "${PROGRAM} loads ${found}:\n${libs}")
elseif(EXPECT STREQUAL "both" AND NOT found STREQUAL "libSDL2;libgtk-3")
  message(FATAL_ERROR "${PROGRAM} should load libSDL2 and libgtk-3, loads only '${found}':\n${libs}")
endif()
