#!/usr/bin/env bash
# Builds SDL2 and libopenmpt as static libraries for the portable Linux build, from Debian's own
# source packages of the versions the native build uses, into the Debian 11 root that the
# portable build compiles against (cmake/linux-portable.cmake), under its /usr/local:
#   packaging/portable-deps.sh ROOT
# Once per root: a root that has both libraries is left as it is. Their licences, which the
# archive carries, go to /usr/local/share/doc/intro-licences/ in the root, each library's last. SDL2 keeps its X11, PulseAudio
# and ALSA drivers, each loading its system library when the program starts (SDL's default), so
# that the program itself needs none of them to start. Progress goes to standard error.
set -euo pipefail
exec >&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${1:?usage: packaging/portable-deps.sh ROOT}"
# shellcheck source=scripts/debian-source.sh
source "$here/scripts/debian-source.sh"
licences="$root/usr/local/share/doc/intro-licences"
if [[ -f "$licences/SDL2.txt" && -f "$licences/libopenmpt.txt" ]]; then
  exit 0
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/intro/release"
toolchain="$here/cmake/linux-portable.cmake"
mkdir -p "$cache"
work="$(mktemp -d "$cache/portable-build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
log="$work/build.log"
export INTRO_PORTABLE_SYSROOT="$root"
export PKG_CONFIG_SYSROOT_DIR="$root"
export PKG_CONFIG_LIBDIR="$root/usr/local/lib/pkgconfig:$root/usr/lib/x86_64-linux-gnu/pkgconfig:$root/usr/share/pkgconfig"

build_sdl2() {
  local source
  fetch_debian_source "$cache/apt" "$work" "$(debian_source_of libsdl2-dev)"
  source="$(unpacked libsdl2)"
  echo "Compiling SDL2 for the portable build"
  logged "$source" cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr/local \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF \
    -DSDL_X11=ON -DSDL_X11_SHARED=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON \
    -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_PIPEWIRE=OFF \
    -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_LIBSAMPLERATE=OFF \
    -DSDL_HIDAPI=OFF -DSDL_LIBUDEV=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF
  logged "$source" cmake --build build -j 6
  logged "$source" env DESTDIR="$root" cmake --install build
  install -D -m 0644 "$source/LICENSE.txt" "$licences/SDL2.txt"
}

# libopenmpt as for the web and Windows: the library itself, without compressed-module and
# MP3/Ogg support, without the player, examples, tests and documentation.
build_libopenmpt() {
  local source
  fetch_debian_source "$cache/apt" "$work" "$(debian_source_of libopenmpt-dev)"
  source="$(unpacked libopenmpt)"
  echo "Compiling libopenmpt for the portable build"
  logged "$source" ./configure --prefix=/usr/local \
    CC="gcc --sysroot=$root" CXX="g++ --sysroot=$root" LDFLAGS="-L$root/usr/lib/x86_64-linux-gnu" \
    --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
    --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis \
    --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
    --without-sndfile --without-flac CXXFLAGS="-O2" CFLAGS="-O2"
  logged "$source" make -j 6
  logged "$source" make install DESTDIR="$root"
  install -D -m 0644 "$source/LICENSE" "$licences/libopenmpt.txt"
}

build_sdl2
build_libopenmpt
