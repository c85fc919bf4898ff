# 32-bit x86 (no __int128), built with Debian's g++-i686-linux-gnu and run under qemu-i386-static.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(qroot_triplet i686-linux-gnu)
set(qroot_multiarch i386-linux-gnu)
set(qroot_debian_arch i386)
set(qroot_qemu qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
