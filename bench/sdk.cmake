# The SDK's memcpy and memset against the 32-bit C library's, both in one 32-bit process.
include(${CMAKE_SOURCE_DIR}/cmake/SdkStrings32.cmake)
sdk_strings_program32(sdk_strings_bench32 ${CMAKE_CURRENT_LIST_DIR}/sdk/strings_bench32.c)
korvanel_add_bench(sdk_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdk/sdk_bench.cpp)
target_include_directories(sdk_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(sdk_bench PRIVATE SDK_STRINGS_BENCH32="${CMAKE_CURRENT_BINARY_DIR}/sdk_strings_bench32")
add_dependencies(sdk_bench sdk32_sdk_strings_bench32)
