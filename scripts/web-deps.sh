#!/usr/bin/env bash
# Gets what the web build needs: Debian's emscripten (through setup.sh) and libopenmpt compiled to
# WebAssembly from Debian's own source package of the version the native build uses. The library
# is built once per libopenmpt and emscripten version into a cache folder, the one that
# web_libopenmpt_prefix (web-env.sh) names:
#   ${XDG_CACHE_HOME:-~/.cache}/intro/web/libopenmpt-VERSION-emscripten-VERSION/{include,lib}
# Its progress goes to standard error; standard output stays empty.
# The source package comes through a private apt configuration under the cache folder
# (scripts/debian-source.sh), so no system file changes and no root is needed.
set -euo pipefail
exec >&2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" --web
# shellcheck source=scripts/web-env.sh
source "$here/web-env.sh"
# shellcheck source=scripts/debian-source.sh
source "$here/debian-source.sh"

prefix="$(web_libopenmpt_prefix)"
if [[ -f "$prefix/lib/pkgconfig/libopenmpt.pc" ]]; then
  exit 0
fi

apt_dir="$web_cache_root/apt"
mkdir -p "$web_cache_root"
work="$(mktemp -d "$web_cache_root/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The library as the intro uses it (libopenmpt_configuration). The compiler's output goes to a
# log, shown when the build fails.
build_library() {
  local source log="$work/build.log"
  source="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'libopenmpt-*' | head -n 1)"
  echo "Compiling libopenmpt to WebAssembly"
  if ! (
    cd "$source"
    emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" \
      "${libopenmpt_configuration[@]}" CXXFLAGS="-Os -fexceptions" CFLAGS="-Os"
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

fetch_debian_source "$apt_dir" "$work" "$(debian_source_of libopenmpt-dev)"
build_library
install_into_cache
