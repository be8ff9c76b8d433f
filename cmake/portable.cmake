# The portable Linux build (INTRO_PORTABLE, with the toolchain file cmake/linux-portable.cmake):
# one `intro` with SDL2, libopenmpt and the C++ runtime linked in, needing of the system only
# glibc 2.31 or newer, libgcc_s and libX11; SDL2 loads the display and sound libraries (X11's extensions,
# PulseAudio, ALSA) when it starts. Only the intro itself is built this way.
set_property(TARGET PkgConfig::SDL2 PROPERTY INTERFACE_LINK_LIBRARIES "${SDL2_STATIC_LDFLAGS}")
set_property(TARGET PkgConfig::OPENMPT PROPERTY INTERFACE_LINK_LIBRARIES "${OPENMPT_STATIC_LDFLAGS}")
# The C++ runtime is this compiler's, linked in; its unwinder stays the system's libgcc_s (every
# glibc system has it), since the static one calls glibc 2.35's _dl_find_object. glibc 2.31 keeps
# the thread functions in libpthread, which every program links here.
add_link_options(-static-libstdc++ -pthread)
add_library(portable_glibc OBJECT packaging/portable/glibc_compat.cpp)
link_libraries(portable_glibc)
