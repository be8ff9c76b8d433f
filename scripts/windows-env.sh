# shellcheck shell=bash
# Sourced by the Windows scripts: where the libraries built for Windows and the wine prefix are
# kept, and the environment wine runs in.

windows_cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/intro/windows"

# The version of an installed Debian package, without its epoch.
windows_package_version() {
  local version
  version="$(dpkg-query -W -f='${Version}' "$1")"
  echo "${version#*:}"
}

# The folder of the library builds (SDL2 and libopenmpt, both static) for the installed SDL2,
# libopenmpt and mingw-w64 versions.
windows_libraries_prefix() {
  echo "$windows_cache_root/sdl2-$(windows_package_version libsdl2-dev)-libopenmpt-$(windows_package_version libopenmpt-dev)-mingw-$(windows_package_version g++-mingw-w64-x86-64-posix)"
}

# A private wine prefix, made once per wine version; nothing of the user's own ~/.wine is touched.
# WINEDEBUG=-all keeps wine's own diagnostics off the intro's terminal.
export WINEPREFIX="${INTRO_WINEPREFIX:-$windows_cache_root/wine-$(windows_package_version wine)}"
export WINEDEBUG=-all
export WINEARCH=win64
