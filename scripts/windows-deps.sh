#!/usr/bin/env bash
# Gets what the Windows build needs: Debian's mingw-w64 and wine (through setup.sh), and SDL2 and
# libopenmpt built as static Windows libraries from Debian's own source packages of the versions
# the native build uses. They are built once per SDL2, libopenmpt and mingw-w64 version into a
# cache folder, the one that windows_libraries_prefix (windows-env.sh) names:
#   ${XDG_CACHE_HOME:-~/.cache}/intro/windows/sdl2-V-libopenmpt-V-mingw-V/{include,lib}
# Its progress goes to standard error; standard output stays empty.
# The source packages come through a private apt configuration under the cache folder
# (scripts/debian-source.sh), so no system file changes and no root is needed.
set -euo pipefail
exec >&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" --windows
# shellcheck source=scripts/windows-env.sh
source "$here/windows-env.sh"
# shellcheck source=scripts/debian-source.sh
source "$here/debian-source.sh"

prefix="$(windows_libraries_prefix)"
if [[ -f "$prefix/lib/pkgconfig/sdl2.pc" && -f "$prefix/lib/pkgconfig/libopenmpt.pc" ]]; then
  exit 0
fi

mingw=x86_64-w64-mingw32
apt_dir="$windows_cache_root/apt"
toolchain="$(dirname "$here")/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$windows_cache_root"
work="$(mktemp -d "$windows_cache_root/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
log="$work/build.log"

# SDL2 with its Windows video, renderers and audio drivers (disk and dummy among them), static,
# without the test programs.
build_sdl2() {
  local source
  fetch_debian_source "$apt_dir" "$work" "$(debian_source_of libsdl2-dev)"
  source="$(unpacked libsdl2)"
  echo "Compiling SDL2 for Windows"
  logged "$source" cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  logged "$source" cmake --build build -j 8
  logged "$source" env DESTDIR="$stage" cmake --install build
}

# libopenmpt as for the web (libopenmpt_configuration).
build_libopenmpt() {
  local source
  fetch_debian_source "$apt_dir" "$work" "$(debian_source_of libopenmpt-dev)"
  source="$(unpacked libopenmpt)"
  echo "Compiling libopenmpt for Windows"
  logged "$source" ./configure --host="$mingw" --prefix="$prefix" \
    CC="$mingw-gcc-posix" CXX="$mingw-g++-posix" AR="$mingw-gcc-ar-posix" \
    RANLIB="$mingw-gcc-ranlib-posix" \
    "${libopenmpt_configuration[@]}" CXXFLAGS="-O2" CFLAGS="-O2"
  logged "$source" make -j 8
  logged "$source" make install DESTDIR="$stage"
}

# The finished libraries (headers, archives, pkg-config files) move into place in one step, so no
# half-built folder is ever found.
install_into_cache() {
  local built="$stage$prefix"
  rm -rf "${built:?}/share" "${built:?}/bin" "$built/lib"/*.la "$built/lib/cmake"
  rm -rf "$prefix"
  mv -T "$built" "$prefix"
}

build_sdl2
build_libopenmpt
install_into_cache
