# The portable files that still include a platform header. Each is to move behind a
# platform stand-in; take a file off the list when it has, and put none on it.
set(KNOWN_PLATFORM_INCLUDES)
