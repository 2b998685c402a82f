# Cross build for 64-bit ARM Linux (the processor family of the phones) with clang, against
# Debian's multiarch arm64 libraries installed beside the host's (scripts/cross-check arm64
# installs them). Programs run under user-mode emulation (qemu-aarch64), which CTest and the
# end-to-end checks use through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LH_CROSS_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${LH_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${LH_CROSS_TRIPLE})
set(CMAKE_LIBRARY_ARCHITECTURE ${LH_CROSS_TRIPLE})

# The multiarch layout keeps the target's libraries under /usr/lib/aarch64-linux-gnu in the
# host's own root, so the root is the sysroot; headers are shared.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the target's .pc files only. LH_CROSS_PKGCONFIG_EXTRA is a folder of
# .pc files the cross-check script writes for libraries whose arm64 -dev package cannot be
# installed beside the host's (PhysFS's is not multiarch).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${LH_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
if(DEFINED ENV{LH_CROSS_PKGCONFIG_EXTRA})
  set(ENV{PKG_CONFIG_LIBDIR} "$ENV{LH_CROSS_PKGCONFIG_EXTRA}:$ENV{PKG_CONFIG_LIBDIR}")
endif()
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_program(LH_QEMU_AARCH64 qemu-aarch64)
if(LH_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LH_QEMU_AARCH64})
endif()
