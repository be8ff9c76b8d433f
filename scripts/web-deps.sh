#!/usr/bin/env bash
# Gets what the web build needs: Debian's emscripten (through setup.sh) and libopenmpt compiled to
# WebAssembly from Debian's own source package of the version the native build uses. The library
# is built once per libopenmpt and emscripten version into a cache folder, the one that
# web_libopenmpt_prefix (web-env.sh) names:
#   ${XDG_CACHE_HOME:-~/.cache}/intro/web/libopenmpt-VERSION-emscripten-VERSION/{include,lib}
# Its progress goes to standard error; standard output stays empty.
# The source package comes through a private apt configuration under the cache folder (a deb-src
# entry for each Debian source the machine already uses, with the same keys), so no system file
# changes and no root is needed; apt checks the signed lists and the source files' hashes.
set -euo pipefail
exec >&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" --web
# shellcheck source=scripts/web-env.sh
source "$here/web-env.sh"

prefix="$(web_libopenmpt_prefix)"
if [[ -f "$prefix/lib/pkgconfig/libopenmpt.pc" ]]; then
  exit 0
fi

version="$(dpkg-query -W -f='${Version}' libopenmpt-dev)"
apt_dir="$web_cache_root/apt"
mkdir -p "$web_cache_root"
work="$(mktemp -d "$web_cache_root/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The machine's Debian sources (not other vendors' repositories), as source entries: deb822
# stanzas and one-line lists alike.
write_source_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*\/debian/' "$file" |
      sed -E 's/^Types:.*/Types: deb-src/'
  done >"$apt_dir/etc/sources.list.d/debian-src.sources"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -nE '/^[[:space:]]*deb[[:space:]].*\/debian/s/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file"
  done >"$apt_dir/etc/sources.list"
}

# As root, apt's download sandbox user cannot reach the cache folder in root's home, and apt says
# so for every file before it downloads as root anyway: name root as the download user outright.
private_apt() {
  local sandbox=()
  [[ $(id -u) -eq 0 ]] && sandbox=(-o APT::Sandbox::User=root)
  apt-get -q "${sandbox[@]}" \
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d" \
    -o Dir::State="$apt_dir/state" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}

fetch_source() {
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/state/lists/partial" \
    "$apt_dir/cache/archives/partial"
  write_source_entries
  echo "Getting the source of libopenmpt $version"
  local log="$work/source.log"
  if ! { private_apt update && (cd "$work" && private_apt source "libopenmpt=$version"); } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "web-deps: getting the source of libopenmpt failed"
    exit 1
  fi
}

# Only what the intro uses: the library itself, without compressed-module and MP3/Ogg support,
# without the player, examples, tests and documentation. The compiler's output goes to a log,
# shown when the build fails.
build_library() {
  local source log="$work/build.log"
  source="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libopenmpt-*' | head -n 1)"
  echo "Compiling libopenmpt to WebAssembly"
  if ! (
    cd "$source"
    emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" \
      --disable-shared --enable-static --disable-openmpt123 --disable-examples --disable-tests \
      --disable-doxygen-doc --without-zlib --without-mpg123 --without-ogg --without-vorbis \
      --without-vorbisfile --without-portaudio --without-portaudiocpp --without-pulseaudio \
      --without-sndfile --without-flac CXXFLAGS="-Os -fexceptions" CFLAGS="-Os"
    emmake make -j 8
    make install DESTDIR="$work/stage"
  ) >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "web-deps: compiling libopenmpt failed"
    exit 1
  fi
}

# The finished library (headers, archive, pkg-config file) moves into place in one step, so no
# half-built folder is ever found.
install_into_cache() {
  local built="$work/stage$prefix"
  rm -rf "$built/share" "$built/lib"/*.la
  rm -rf "$prefix"
  mv -T "$built" "$prefix"
}

fetch_source
build_library
install_into_cache
