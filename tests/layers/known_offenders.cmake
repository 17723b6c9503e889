# The files that still cross the platform line. Each is moving into a driver folder (SDL
# audio and the temporary module file behind platform stand-ins, the Sound Setup dialog and
# the SDL and GTK halves of win/ into platform/sdl/ and platform/gtk/); take a file off the
# list when it has moved, and put none on it.

# Portable files that include SDL, GTK or kernel headers.
set(KNOWN_PLATFORM_INCLUDES
  platform/win/dialog_gtk.cpp
  platform/win/file_dialog.cpp
  platform/win/file_dialog_gtk.cpp
  platform/win/gtk_session.cpp
  platform/win/icon_pixbuf.h
  platform/win/message_box_gtk.cpp
  platform/win/sdl_keys.h
  platform/win/sdl_window.cpp
  shell/sound_config_dialog.cpp
  sound/kit_config.cpp
  sound/kit_state.h
  sound/temp_module.cpp
)

# Files whose includes close a cycle between platform folders: the SDL window tells
# ddraw/ of a lost surface, and ddraw/ draws through win/.
set(KNOWN_CYCLE_INCLUDES
  platform/win/sdl_window.cpp
)
