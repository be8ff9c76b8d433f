# CMake toolchain file of the portable Linux build: this machine's compiler against the C
# library of the oldest Debian release the archive supports (Debian 11, glibc 2.31), a root of
# which INTRO_PORTABLE_SYSROOT names (release.sh makes it). A program linked against that glibc
# runs on every newer one; SDL2 and libopenmpt are installed into the root as static libraries.
if(NOT DEFINED INTRO_PORTABLE_SYSROOT)
  set(INTRO_PORTABLE_SYSROOT "$ENV{INTRO_PORTABLE_SYSROOT}")
endif()
if(NOT IS_DIRECTORY "${INTRO_PORTABLE_SYSROOT}/usr/include")
  message(FATAL_ERROR "INTRO_PORTABLE_SYSROOT names no Debian root: \"${INTRO_PORTABLE_SYSROOT}\"")
endif()
set(CMAKE_SYSROOT "${INTRO_PORTABLE_SYSROOT}")
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# GCC adds its own library folders, which are this machine's, ahead of the root's: the root's
# come first, so that its glibc is the one linked.
set(root_libraries "-L${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu -Wl,-rpath-link,${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${root_libraries}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${root_libraries}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/local/lib/pkgconfig:${CMAKE_SYSROOT}/usr/lib/x86_64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
