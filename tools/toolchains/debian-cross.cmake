# The part that every foreign target shares: Debian's cross compiler for the
# target, the target's libraries unpacked by tools/install-dependencies
# (QROOT_WITH_CROSS=1) under /opt/qroot-cross/ARCH, static linking, and
# qemu-user to run what is built (CTest and the program's tests use it).
# A target's file sets qroot_triplet (the compiler's), qroot_multiarch (the
# library folder's), qroot_debian_arch and qroot_qemu, then includes this.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${qroot_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${qroot_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${qroot_multiarch})

set(QROOT_CROSS_ROOT /opt/qroot-cross CACHE PATH "Where the targets' libraries are unpacked")
set(CMAKE_FIND_ROOT_PATH ${QROOT_CROSS_ROOT}/${qroot_debian_arch})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static programs run under qemu without the target's shared libraries (only
# the static ones are unpacked).
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(qroot_qemu_path ${qroot_qemu} REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qroot_qemu_path})
