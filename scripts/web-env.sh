# shellcheck shell=bash
# Sourced by the web scripts: the emscripten toolchain's environment and where the libraries built
# for WebAssembly are kept.

# Debian's emscripten finds its JavaScript modules (acorn) in Debian's node module folder; a node
# from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

web_cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/intro/web"

# The folder of the libopenmpt build for the installed libopenmpt and emscripten versions.
web_libopenmpt_prefix() {
  local openmpt emscripten
  openmpt="$(dpkg-query -W -f='${Version}' libopenmpt-dev)"
  emscripten="$(dpkg-query -W -f='${Version}' emscripten)"
  emscripten="${emscripten/~dfsg/}"
  echo "$web_cache_root/libopenmpt-${openmpt}-emscripten-${emscripten}"
}
