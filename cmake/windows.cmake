# The Windows build (cmake/mingw-w64-x86_64.cmake as the toolchain; ./windows.sh sets it up):
# SDL2 and libopenmpt as static libraries built by scripts/windows-deps.sh, one console program
# linked statically, so that it imports nothing but the system's DLLs, and the data-block
# embedder built for the host, because it runs during the build.
set(INTRO_WINDOWS_LIBRARIES "" CACHE PATH "SDL2 and libopenmpt built for Windows (include/, lib/)")
set(INTRO_HOST_EMBED "" CACHE FILEPATH "tools/embed built for the build host")
set(libraries "${INTRO_WINDOWS_LIBRARIES}")
if(NOT EXISTS "${libraries}/lib/libSDL2.a" OR NOT EXISTS "${libraries}/lib/libopenmpt.a" OR
   NOT EXISTS "${INTRO_HOST_EMBED}")
  message(FATAL_ERROR "The Windows build needs INTRO_WINDOWS_LIBRARIES and INTRO_HOST_EMBED; ./windows.sh sets them")
endif()

# The libraries as the native build's pkg-config targets are named. SDL's own pkg-config file
# would rename main() to SDL_main and make a program without a console (-mwindows); the intro
# keeps its own main() (SDL_MAIN_HANDLED) and its console.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${libraries}/include/SDL2)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${libraries}/lib/libSDL2.a
  user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
add_library(PkgConfig::OPENMPT INTERFACE IMPORTED)
target_include_directories(PkgConfig::OPENMPT INTERFACE ${libraries}/include)
target_link_libraries(PkgConfig::OPENMPT INTERFACE ${libraries}/lib/libopenmpt.a ole32 rpcrt4)

add_link_options(-static -mconsole $<$<CONFIG:Release>:-s>)  # -s: no symbol table
# The C library's thread-safe time functions (localtime_r) as on POSIX systems.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS)

add_executable(embed IMPORTED)
set_target_properties(embed PROPERTIES IMPORTED_LOCATION "${INTRO_HOST_EMBED}")
