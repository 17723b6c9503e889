# cmake -DROOT=<source tree> -DCLANG_FORMAT=<program> -P check_format.cmake
set(files)
foreach(dir src tools tests bench demo fuzz resources)
  file(GLOB_RECURSE found ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.c)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE status ERROR_VARIABLE problems)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "These lines don't follow .clang-format (run clang-format -i on the files):\n${problems}")
endif()
