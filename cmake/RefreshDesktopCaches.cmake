# Run by `cmake --install` after every file is in place: an install into the live system
# refreshes the desktop's MIME, application and icon caches, so that a file manager opens a
# .krv with the player and shows its icon at once. A staged install (DESTDIR, as packaging
# does) leaves them alone: there the package manager's triggers do it on the target system.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/share")
macro(refresh tool)
  find_program(found_${tool} ${tool})
  string(JOIN " " shown ${tool} ${ARGN})
  if(found_${tool})
    message(STATUS "Refreshing: ${shown}")
    execute_process(COMMAND ${found_${tool}} ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(WARNING "${shown} failed (${status}); the desktop may not know the new files yet")
    endif()
  else()
    message(STATUS "Not refreshed: ${tool} is not installed")
  endif()
endmacro()
refresh(update-mime-database "${share}/mime")
refresh(update-desktop-database -q "${share}/applications")
# GTK reads an icon folder without a cache, but trusts a cache it finds: one that is there (or
# belongs to a theme with an index) is made again.
set(hicolor "${share}/icons/hicolor")
if(EXISTS "${hicolor}/index.theme" OR EXISTS "${hicolor}/icon-theme.cache")
  refresh(gtk-update-icon-cache -q -f -t "${hicolor}")
endif()
