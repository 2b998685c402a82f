# A stand-in for the NDK's toolchain file, for a configure-only check on a machine without
# the NDK: it sets what the NDK's file gives the project (ANDROID, ANDROID_ABI,
# ANDROID_PLATFORM) and keeps the host's compiler and libraries, so the check proves the
# project's own Android branches (the shared library "main", no host-only parts, libraries
# without pkg-config), not the NDK.
set(ANDROID TRUE)
set(ANDROID_ABI arm64-v8a)
set(ANDROID_PLATFORM android-24)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
