# Configures the project with the stand-in Android toolchain file and checks the result:
# the game is the shared library libmain.so with the Android host, and no test, benchmark, tool or content step is
# part of the build.
#   cmake -DSOURCE=... -DBINARY=... -P configure_check.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" -G Ninja
          -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/android/standin-toolchain.cmake
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "configuring for Android failed:\n${out}\n${err}")
endif()
file(READ "${BINARY}/build.ninja" ninja)
if(NOT ninja MATCHES "libmain\\.so")
  message(FATAL_ERROR "the Android build does not make libmain.so")
endif()
foreach(host_only engine_tests game_tests lh-sfx lh-atlas bench_ lh_content)
  if(ninja MATCHES "${host_only}")
    message(FATAL_ERROR "the Android build contains the host-only part ${host_only}")
  endif()
endforeach()
# The Android host is the one compiled in; the desktop host is there too, but not chosen.
foreach(part AndroidHost.cpp SelectAndroid.cpp DesktopHost.cpp)
  if(NOT ninja MATCHES "io/host/${part}")
    message(FATAL_ERROR "the Android build does not compile io/host/${part}")
  endif()
endforeach()
if(ninja MATCHES "SelectDesktop")
  message(FATAL_ERROR "the Android build chooses the desktop host")
endif()
# A level plays the same on every phone only if no multiply-add is fused (docs/android.md).
if(NOT ninja MATCHES "-ffp-contract=off")
  message(FATAL_ERROR "the Android build fuses multiply-adds (no -ffp-contract=off)")
endif()
file(REMOVE_RECURSE "${BINARY}")
message(STATUS "android configure: libmain.so with the Android host, nothing host-only, no fused multiply-adds")
