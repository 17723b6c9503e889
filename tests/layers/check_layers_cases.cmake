# The layer check on small trees that break one rule each:
#   cmake -DCHECKER=<check_layers.cmake> -DWORK=<scratch dir> -P check_layers_cases.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/expect_outcome.cmake)
set(failures)

# layer_case(<name> <expected error, or PASS> <path> <text> ...): writes the files under
# WORK/<name>/src (known.cmake beside it, as the KNOWN lists) and runs the check on them.
function(layer_case name expected)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  set(known "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args path text)
    if(path STREQUAL "known.cmake")
      set(known -DKNOWN=${root}/known.cmake)
      file(WRITE ${root}/known.cmake "${text}\n")
    else()
      file(WRITE ${root}/src/${path} "${text}\n")
    endif()
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${root}/src ${known} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect_outcome(${name} "${expected}" "${rc}" "${err}" passed pass)
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Down the layers, includes of the own folder in either form, the kernel in the sandbox.
set(sound_tree
  shell/startup.cpp [[#include "runtime/run.h"
#include "sound/music.h"
#include "startup.h"]]
  shell/startup.h "#pragma once"
  runtime/run.h [[#include "display/display.h"]]
  runtime/run.cpp [[#include "runtime/run.h"
#include "run.h"
#include "sound/music.h"
#include <cstdint>]]
  display/display.h [[#include "archive/archive.h"
#include "platform/win/windows.h"]]
  sound/music.h [[#include "archive/archive.h"]]
  archive/archive.h [[#include "base/debug_log.h"]]
  base/debug_log.h [[#include "platform/drive_c.h"]]
  platform/drive_c.h [[#include <sys/stat.h>]]
  platform/win/windows.h [[#include "platform/clock.h"]]
  platform/clock.h "#pragma once"
  platform/sandbox/sandbox.cpp [[#include <linux/filter.h>
#include "platform/win/windows.h"]])

layer_case(sound_tree PASS ${sound_tree})
layer_case(upward_include "runtime/run.cpp includes \"shell/startup.h\": runtime may include only the layers below it"
  ${sound_tree} runtime/run.cpp [[#include "shell/startup.h"]])
layer_case(between_peers "display may include only the layers below it"
  ${sound_tree} display/pictures.cpp [[#include "sound/music.h"]])
layer_case(folder_outside_the_order "the folder tools has no place in the layer order"
  ${sound_tree} tools/pack.cpp "int main();")
layer_case(platform_cycle "go round in a cycle: platform/win, platform/ddraw"
  ${sound_tree} platform/ddraw/ddraw.h [[#include "platform/win/windows.h"]]
  platform/win/window.cpp [[#include "platform/ddraw/ddraw.h"]])

# Platform headers in portable folders, in every spelling the preprocessor takes.
foreach(header "SDL.h" "SDL2/SDL_audio.h" "gtk/gtk.h" "gdk/gdkx.h" "gdk-pixbuf/gdk-pixbuf.h"
               "sys/mman.h" "linux/futex.h" "unistd.h" "fcntl.h")
  string(MAKE_C_IDENTIFIER "${header}" id)
  layer_case(sound_includes_${id} "sound/kit.cpp includes <${header}>"
    ${sound_tree} sound/kit.cpp "  #  include <${header}>")
endforeach()
layer_case(ddraw_includes_gtk "platform/ddraw/modes.cpp includes <gtk/gtk.h>"
  ${sound_tree} platform/ddraw/modes.cpp "#include <gtk/gtk.h>")
layer_case(win_includes_a_driver "platform/win/screen.cpp includes the driver's \"platform/sdl/window.h\""
  ${sound_tree} platform/sdl/window.h "#include <SDL.h>"
  platform/win/screen.cpp [[#include "platform/sdl/window.h"]])
layer_case(drivers_and_their_table PASS
  ${sound_tree} platform/sdl/window.h "#include <SDL.h>"
  platform/gtk/dialog.h "#include <gtk/gtk.h>"
  platform/headless/window.h [[#include "platform/headless/screen.h"]]
  platform/headless/screen.h "#include <vector>"
  platform/backends.cpp [[#include "platform/sdl/window.h"
#include "platform/gtk/dialog.h"
#include "platform/headless/window.h"]])
layer_case(headless_includes_sdl "platform/headless/window.h includes <SDL.h>"
  ${sound_tree} platform/headless/window.h "#include <SDL.h>")
layer_case(headless_includes_a_real_driver "platform/headless/window.h includes the driver's \"platform/sdl/window.h\""
  ${sound_tree} platform/sdl/window.h "#include <SDL.h>"
  platform/headless/window.h [[#include "platform/sdl/window.h"]])

# The allow list: only the standard library and the libraries named for a folder pass; a
# library the list does not name is refused, however it is spelled.
foreach(header "pulse/simple.h" "alsa/asoundlib.h" "libavcodec/avcodec.h" "X11/Xlib.h" "png.h"
               "dlfcn.h" "pthread.h" "spawn.h" "signal.h" "csignal" "csetjmp" "stdio.h"
               "unistd_extra.h" "libopenmpt/libopenmpt.h" "getopt.h" "immintrin.h")
  string(MAKE_C_IDENTIFIER "${header}" id)
  layer_case(runtime_includes_${id} "runtime/run.cpp includes <${header}>: runtime may include the C++ standard library"
    ${sound_tree} runtime/run.cpp "#include <${header}>")
endforeach()
foreach(header "pulse/simple.h" "X11/Xlib.h")
  string(MAKE_C_IDENTIFIER "${header}" id)
  layer_case(quoted_${id} "display/display.cpp includes \"${header}\", not one of ours"
    ${sound_tree} display/display.cpp "#include \"${header}\"")
endforeach()
layer_case(standard_library_everywhere PASS
  ${sound_tree} runtime/run.cpp [[#include <vector>
#include <cstdio>
#include <filesystem>
#include <thread>]]
  platform/headless/window.cpp "#include <mutex>")
layer_case(libraries_named_for_their_folders PASS
  ${sound_tree} sound/module.cpp "#include <libopenmpt/libopenmpt.h>"
  sound/mix/render.cpp "#include \"libopenmpt/libopenmpt.h\""
  display/present_paths.cpp "#include <immintrin.h>"
  shell/command_line.cpp "#include <getopt.h>"
  platform/win/file_dialog.cpp [[#include <fnmatch.h>
#include <strings.h>]])
layer_case(named_for_another_folder "display/display.cpp includes <libopenmpt/libopenmpt.h>"
  ${sound_tree} display/display.cpp "#include <libopenmpt/libopenmpt.h>")
layer_case(named_for_win_not_headless "platform/headless/files.cpp includes <fnmatch.h>"
  ${sound_tree} platform/headless/files.cpp "#include <fnmatch.h>")
layer_case(drivers_include_their_toolkits PASS
  ${sound_tree} platform/pulse/audio.cpp "#include <pulse/simple.h>"
  platform/recorder/encoder.cpp "#include <libavcodec/avcodec.h>"
  platform/screenshot.cpp "#include <png.h>")

# Namespaces follow folders: a file's first namespace is its folder's name, or inside it.
layer_case(namespaces_follow_folders PASS
  ${sound_tree} sound/kit_state.h "namespace sound {\nnamespace kit {\n}\n}"
  platform/sdl/video.h "namespace sdl {\n}"
  platform/recorded_time.h "namespace platform::recorded {\n}"
  platform/gtk/backend.h "namespace gtk {\n}\nextern \"C\" int entry();")
layer_case(driver_in_the_namespace_of_its_stand_in
  "platform/sdl/video.h opens namespace win::sdl: the code of platform/sdl is in namespace sdl"
  ${sound_tree} platform/sdl/video.h "namespace win::sdl {\n}")
layer_case(another_layers_namespace "display/modes.cpp opens namespace runtime: the code of display is in namespace display"
  ${sound_tree} display/modes.cpp "#include <vector>\nnamespace runtime {\n}")
layer_case(a_prefix_is_not_the_name "platform/win/x.cpp opens namespace window: the code of platform/win is in namespace win"
  ${sound_tree} platform/win/x.cpp "namespace window {\n}")

# The known offenders: they pass while they offend, and fail once they do not.
set(offender_known "set(KNOWN_PLATFORM_INCLUDES sound/kit.cpp)")
layer_case(known_offender PASS
  ${sound_tree} sound/kit.cpp "#include <SDL.h>" known.cmake "${offender_known}")
layer_case(known_offender_that_moved "sound/kit.cpp is on KNOWN_PLATFORM_INCLUDES but includes no platform header any more"
  ${sound_tree} sound/kit.cpp "#include \"sound/music.h\"" known.cmake "${offender_known}")
layer_case(known_offender_that_went "sound/kit.cpp is on KNOWN_PLATFORM_INCLUDES but includes no platform header any more"
  ${sound_tree} known.cmake "${offender_known}")
layer_case(known_offender_beside_a_new_one "sound/output.cpp includes <SDL.h>"
  ${sound_tree} sound/kit.cpp "#include <SDL.h>" sound/output.cpp "#include <SDL.h>"
  known.cmake "${offender_known}")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The layer check is wrong:\n  ${text}")
endif()
