#!/usr/bin/env bash
# Builds the intro for Windows (installing what it needs): one statically linked console
# program, build-windows/intro.exe, and the tests of its platform-independent parts.
#   ./windows.sh              build
#   ./windows.sh --build-only the same (the test command's form)
#   ./windows.sh --run [ARGS] build, then start the intro under wine (in a private wine prefix)
set -euo pipefail
case "${1:-}" in
  "" | --build-only | --run) ;;
  *)
    echo "usage: ./windows.sh [--build-only | --run [ARGS]]" >&2
    exit 2
    ;;
esac
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build-windows"
"$here/scripts/windows-deps.sh"
# shellcheck source=scripts/windows-env.sh
source "$here/scripts/windows-env.sh"
libraries="$(windows_libraries_prefix)"

# The data-block embedder runs during the build, so it is built for this machine.
embed="$build/host/embed"
"$here/scripts/host-embed.sh" "$embed"

# Configured on every run (quick when nothing changed), so new library builds are taken up.
if ! configured="$(cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DINTRO_WINDOWS_LIBRARIES="$libraries" -DINTRO_HOST_EMBED="$embed" \
  -DINTRO_WERROR="${INTRO_WERROR:-OFF}" 2>&1)"; then
  echo "$configured" >&2
  exit 1
fi
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
cmake --build "$build" -j "$jobs" | { grep -v -e '^ninja: no work to do' -e 'Re-checking globbed directories' || true; }

if [[ "${1:-}" == "--run" ]]; then
  shift
  "$here/scripts/wine-prefix.sh"
  exec wine "$build/intro.exe" "$@"
fi
