# How a code part is compiled and linked, defined once: krvtool part is built with these
# lists, the CMake functions build parts through krvtool part, and the pkg-config file for
# parts repeats them. -g costs the image nothing (the debug sections are not loaded) and gives
# the player's reports and gdb their lines; frame pointers let a backtrace be found without
# call-frame information (which -g puts in .debug_frame).
set(KORVANEL_PART_CFLAGS -m32 -march=i686 -ffreestanding -fno-pic -fno-pie -nostdlib
    -fno-stack-protector -fno-asynchronous-unwind-tables -fno-builtin
    -fno-tree-loop-distribute-patterns -O2 -g -fno-omit-frame-pointer -Wall)
# noexecstack: a part's stack is guest memory whatever its ELF says; an assembly source without
# .note.GNU-stack would otherwise make ld warn about it.
set(KORVANEL_PART_LDFLAGS -m elf_i386 -q --no-warn-rwx-segments -z noexecstack)
# Below the install prefix: part.ld and libkorvanel_part.a (the header goes to include/).
set(KORVANEL_PART_SDK_LIBDIR lib/korvanel/part)
