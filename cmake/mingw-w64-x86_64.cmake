# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (its posix-thread variant, which has
# std::thread, std::mutex and std::condition_variable; the win32 variant lacks them, and the
# unsuffixed compiler names may point at either, so the -posix names are used).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(intro_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${intro_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${intro_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${intro_mingw}-windres)
set(CMAKE_AR ${intro_mingw}-gcc-ar-posix)
set(CMAKE_RANLIB ${intro_mingw}-gcc-ranlib-posix)
# Libraries and headers come from the mingw sysroot and the prefixes named in
# CMAKE_FIND_ROOT_PATH (the libraries built by scripts/windows-deps.sh), programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${intro_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
