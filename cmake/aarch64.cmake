# Cross build for 64-bit ARM (a Raspberry Pi 3 or later with a 64-bit
# system) with Debian's g++-aarch64-linux-gnu; the programs run here under
# qemu-aarch64 (qemu-user). The whole program builds this way with the
# target's libraries installed beside the machine's own (Debian's multiarch:
# libncurses-dev:arm64, in /usr/lib/aarch64-linux-gnu); without them, the
# pure rooms alone (-DVORN_PURE_ROOMS=ON).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The cross compiler's own C and C++ libraries, then the multiarch folders
# (the library folders of the target's architecture alone).
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests (and their discovery) run through the emulator, with the target's
# own C and C++ libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
