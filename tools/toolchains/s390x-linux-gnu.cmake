# 64-bit IBM Z, big-endian, built with Debian's g++-s390x-linux-gnu and run under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(qroot_triplet s390x-linux-gnu)
set(qroot_multiarch s390x-linux-gnu)
set(qroot_debian_arch s390x)
set(qroot_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
