# The web build's dependencies: libopenmpt compiled to WebAssembly by scripts/web-deps.sh, found
# through its pkg-config file, and the data-block embedder built for the host, because it runs
# during the build. ./web.sh passes both paths.
set(INTRO_WEB_LIBOPENMPT "" CACHE PATH "libopenmpt built for WebAssembly (include/, lib/)")
set(INTRO_HOST_EMBED "" CACHE FILEPATH "tools/embed built for the build host")
if(NOT EXISTS "${INTRO_WEB_LIBOPENMPT}/lib/pkgconfig/libopenmpt.pc" OR NOT EXISTS "${INTRO_HOST_EMBED}")
  message(FATAL_ERROR "The web build needs INTRO_WEB_LIBOPENMPT and INTRO_HOST_EMBED; ./web.sh sets them")
endif()
set(ENV{PKG_CONFIG_PATH} "${INTRO_WEB_LIBOPENMPT}/lib/pkgconfig")
list(APPEND CMAKE_FIND_ROOT_PATH "${INTRO_WEB_LIBOPENMPT}")  # where its archive may be found

add_executable(embed IMPORTED)
set_target_properties(embed PROPERTIES IMPORTED_LOCATION "${INTRO_HOST_EMBED}")

# The program ends its dialog and its show through exceptions, as natively. Clang's -Wconversion
# also warns of sign changes, which GCC's (the native build's) leaves to -Wsign-conversion. Every
# file gets the correctly rounded sine and cosine and the C++ library's missing range algorithms,
# in that order: the sine and cosine must be declared before any library header declares them
# (see rounded_trig.h).
add_compile_options(-fexceptions -Wno-sign-conversion
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/src/machines/web/rounded_trig.h"
                    "SHELL:-include ${CMAKE_SOURCE_DIR}/src/machines/web/libcxx_compat.h")
add_link_options(-fexceptions)
# Linking runs emscripten's JavaScript tools, which need Debian's node modules.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
