# 64-bit ARM, little-endian, built with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(qroot_triplet aarch64-linux-gnu)
set(qroot_multiarch aarch64-linux-gnu)
set(qroot_debian_arch arm64)
set(qroot_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
