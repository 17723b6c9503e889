# Keeps the layers of src/ apart, from the includes:
#   cmake -DSRC=<src dir> -DKNOWN=<known offenders file> -P check_layers.cmake
# 1. An include between folders points down shell -> runtime -> {display, sound} -> archive
#    -> base -> platform; inside the platform layer its folders include each other without
#    a cycle.
# 2. A portable folder (every layer above the platform, the platform's Windows-shaped
#    win/, ddraw/, drawdib/, and headless/, the twins that run anywhere) includes only what
#    is allowed for it: the C++ standard library, its own and lower folders' headers, and
#    the few libraries named for it below; never a driver's header. The calls of the C
#    library that are the platform's fail to compile there (src/base/forbidden_calls.h).
# 3. A folder's code is in the namespace of the folder's own name (src/platform/sdl/ in sdl):
#    the first namespace a file opens is that one, or one inside it (sound::kit).
# KNOWN names the files that still break rule 2; a listed file that no longer does fails
# too, so the list only shrinks.

cmake_minimum_required(VERSION 3.25)

set(layer_rank_shell 5)
set(layer_rank_runtime 4)
set(layer_rank_display 3)
set(layer_rank_sound 3)
set(layer_rank_archive 2)
set(layer_rank_base 1)
set(layer_rank_platform 0)
# The C++ standard library, without its C headers (<stdio.h>: the portable form is <cstdio>)
# and without <csignal> and <csetjmp>, which are the platform's.
set(standard_headers algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv
  cfloat charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar
  cwchar cwctype deque exception execution expected filesystem format forward_list fstream
  functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
  list locale map memory memory_resource mutex new numbers numeric optional ostream print
  queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location
  span spanstream sstream stack stdexcept stop_token streambuf string string_view syncstream
  system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility
  valarray variant vector version)
# The libraries named for a folder (and its subfolders), beyond the standard library.
set(named_folders sound display shell platform/win)
set(named_sound "^libopenmpt/")            # the modules are played by libopenmpt
set(named_display "^immintrin\\.h$")       # the present paths' vector loops
set(named_shell "^getopt\\.h$")            # the command line's parser
set(named_platform_win "^(fnmatch|strings)\\.h$")  # the file dialog's filter patterns
set(portable_platform_folders "^platform/(win|ddraw|drawdib|headless)(/|$)")
set(driver_folders "^platform/(sdl|gtk|headless|recorder)/")

if(NOT SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_layers: SRC must name the source tree")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)
set(KNOWN_PLATFORM_INCLUDES)
if(KNOWN)
  include("${KNOWN}")
endif()

set(errors)
macro(fail text)
  list(APPEND errors "${text}")
endmacro()
# A platform include in a portable folder: an error unless the file is a known offender.
macro(offend file text)
  list(APPEND offenders ${file})
  if(NOT ${file} IN_LIST KNOWN_PLATFORM_INCLUDES)
    fail("${text}")
  endif()
endmacro()

function(folder_of path out)
  get_filename_component(dir "${path}" DIRECTORY)
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

function(rank_of folder out)
  string(REGEX MATCH "^[^/]+" top "${folder}")
  if(DEFINED layer_rank_${top})
    set(${out} ${layer_rank_${top}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Whether a portable folder may include the library header <header>.
function(is_allowed folder header out)
  set(allowed FALSE)
  if(header IN_LIST standard_headers)
    set(allowed TRUE)
  endif()
  foreach(named ${named_folders})
    string(MAKE_C_IDENTIFIER "${named}" id)
    if((folder STREQUAL named OR folder MATCHES "^${named}/") AND header MATCHES "${named_${id}}")
      set(allowed TRUE)
    endif()
  endforeach()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

function(is_portable folder out)
  rank_of("${folder}" rank)
  if(rank GREATER 0 OR folder MATCHES "${portable_platform_folders}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The folders left when those with no include into, or none from, the folders still left
# are taken away one by one: the folders on a cycle.
function(folders_on_cycles edges out)
  set(left)
  foreach(e ${edges})
    string(REPLACE ">" ";" pair "${e}")
    list(APPEND left ${pair})
  endforeach()
  list(REMOVE_DUPLICATES left)
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(n ${left})
      set(out_edge FALSE)
      set(in_edge FALSE)
      foreach(e ${edges})
        string(REPLACE ">" ";" pair "${e}")
        list(GET pair 0 from)
        list(GET pair 1 to)
        if(from STREQUAL n AND to IN_LIST left)
          set(out_edge TRUE)
        endif()
        if(to STREQUAL n AND from IN_LIST left)
          set(in_edge TRUE)
        endif()
      endforeach()
      if(NOT out_edge OR NOT in_edge)
        list(REMOVE_ITEM left ${n})
        set(changed TRUE)
      endif()
    endforeach()
  endwhile()
  set(${out} "${left}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.c" "${SRC}/*.cpp" "${SRC}/*.S")
list(SORT files)
set(offenders)
set(edges)  # folder>folder, for the cycle check
foreach(file ${files})
  folder_of("${file}" from)
  rank_of("${from}" from_rank)
  if(from_rank STREQUAL "")
    fail("${file}: the folder ${from} has no place in the layer order")
    continue()
  endif()
  is_portable("${from}" portable)
  get_filename_component(own_namespace "${from}" NAME)
  file(STRINGS "${SRC}/${file}" opened REGEX "^namespace [A-Za-z_][A-Za-z0-9_:]* {")
  if(opened)
    list(GET opened 0 first)
    string(REGEX REPLACE "^namespace ([A-Za-z0-9_:]+) {.*" "\\1" first "${first}")
    if(NOT first STREQUAL own_namespace AND NOT first MATCHES "^${own_namespace}::")
      fail("${file} opens namespace ${first}: the code of ${from} is in namespace ${own_namespace}")
    endif()
  endif()
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      if(portable)
        is_allowed("${from}" "${header}" allowed)
        if(NOT allowed)
          offend(${file} "${file} includes <${header}>: ${from} may include the C++ standard library, its own and lower folders, and the libraries named for it")
        endif()
      endif()
      continue()
    endif()
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    if(EXISTS "${SRC}/${header}")
      set(target "${header}")
    elseif(EXISTS "${SRC}/${from}/${header}")
      set(target "${from}/${header}")
    else()
      # Not one of ours: a library's header in quotes, allowed where it would be in <>.
      if(portable)
        is_allowed("${from}" "${header}" allowed)
        if(NOT allowed)
          offend(${file} "${file} includes \"${header}\", not one of ours: ${from} may include the C++ standard library, its own and lower folders, and the libraries named for it")
        endif()
      endif()
      continue()
    endif()
    folder_of("${target}" to)
    if(to STREQUAL from)
      continue()
    endif()
    if(portable AND target MATCHES "${driver_folders}")
      offend(${file} "${file} includes the driver's \"${header}\": a portable folder reaches drivers only through their stand-ins")
    endif()
    rank_of("${to}" to_rank)
    if(to_rank STREQUAL "")
      continue()  # reported with that folder's own files
    endif()
    if(from_rank GREATER 0 AND NOT from_rank GREATER to_rank)
      fail("${file} includes \"${header}\": ${from} may include only the layers below it")
    endif()
    list(APPEND edges "${from}>${to}")
  endforeach()
endforeach()

foreach(file ${KNOWN_PLATFORM_INCLUDES})
  if(NOT file IN_LIST offenders)
    fail("${file} is on KNOWN_PLATFORM_INCLUDES but includes no platform header any more: take it off the list")
  endif()
endforeach()

list(REMOVE_DUPLICATES edges)
folders_on_cycles("${edges}" cycle)
if(cycle)
  list(JOIN cycle ", " cycle)
  fail("the includes between these folders go round in a cycle: ${cycle}")
endif()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "The layers of src/ are crossed:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "check_layers: ${count} files keep to their layers")
