# The platform's calls fail to compile in a portable folder, and what is allowed there still
# compiles:
#   cmake -DCXX=<compiler> -DHEADER=<src/base/forbidden_calls.h> -DWORK=<scratch dir> -P check_forbidden_calls.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/expect_outcome.cmake)
set(failures)

# call_case(<name> <expected error, or PASS> <source>): compiles the source as a portable
# folder's file is compiled, with the header given first.
function(call_case name expected source)
  set(file ${WORK}/${name}.cpp)
  file(WRITE ${file} "${source}\n")
  execute_process(COMMAND ${CXX} -std=c++20 -O2 -Wall -Werror -include ${HEADER} -c ${file} -o ${WORK}/${name}.o
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect_outcome(${name} "${expected}" "${rc}" "${err}" compiled compile)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${WORK})

# Each call with the header that declares it, so that the check holds however it came to
# be declared (some come with standard headers, such as <thread>).
foreach(row
    "fopen|cstdio|std::fopen(\"a\", \"rb\") != nullptr|use platform::openForReading"
    "getenv|cstdlib|std::getenv(\"HOME\") != nullptr|use platform::driveCDir"
    "open|fcntl.h|open(\"a\", O_RDONLY)|use platform::openForReading or createFile"
    "unlink|thread|unlink(\"a\")|files go through the platform"
    "remove|cstdio|std::remove(\"a\")|files go through the platform"
    "rename|cstdio|std::rename(\"a\", \"b\")|files go through the platform"
    "tmpfile|cstdio|std::tmpfile() != nullptr|use platform::tempFiles()"
    "system|cstdlib|std::system(\"true\")|the player runs no commands"
    "popen|cstdio|popen(\"true\", \"r\") != nullptr|the player runs no commands"
    "fork|unistd.h|fork()|the sandbox starts the helper"
    "raise|csignal|std::raise(2)|signals are the platform's"
    "time|ctime|int(std::time(nullptr))|use platform::nowNs"
    "clock|ctime|int(std::clock())|use platform::nowNs"
    "sleep|unistd.h|int(sleep(1))|waits go through the platform")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 header)
  list(GET row 2 call)
  list(GET row 3 expected)
  call_case(${name} "is the platform's: ${expected}" "#include <${header}>\nint main() { return ${call}; }")
endforeach()

# The declarations agree with the C library's own, whichever header comes in later.
call_case(agrees_with_the_system_headers PASS [[
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
int main() { return 0; }]])

# Members and the standard library of the same names stay allowed, also where they are inline.
call_case(allowed PASS [[
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
int main() {
    std::ofstream out("a");
    out.close();
    std::ifstream in;
    in.open("a");
    std::error_code ec;
    std::filesystem::remove("a", ec);
    std::filesystem::rename("a", "b", ec);
    std::vector<int> v{1, 2, 1};
    v.erase(std::remove(v.begin(), v.end(), 1), v.end());
    std::mutex m;
    std::lock_guard lock(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread([] {}).join();
    std::fprintf(stderr, "%d\n", int(std::chrono::steady_clock::now().time_since_epoch().count() > 0));
    return int(v.size());
}]])

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The platform's calls are not kept out:\n  ${text}")
endif()
