#!/usr/bin/env bash
# Installs the Debian packages the intro needs, when any is missing: directly as root, through
# sudo otherwise, or by printing the exact command to run.
#   scripts/setup.sh             to build, run and test
#   scripts/setup.sh --run-only  to build and run the intro
#   scripts/setup.sh --web       to build the web version
#   scripts/setup.sh --windows   to build the Windows version and run it under wine
#   scripts/setup.sh --ci        to test, and to check the formatting
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config            # build
  libsdl2-dev libx11-dev libopenmpt-dev       # window, input, sound; X errors; the module player
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev  # checks
  xvfb                                        # the real-window test
  ffmpeg libspng-dev                          # video files and PNG pictures of the tools
  chromium                                    # the browser tests of the web version
  openmpt123 xmp                              # independent players that check the module
)
ci_packages=(
  clang-format                                # the format check
)
web_packages=(
  g++ cmake ninja-build libopenmpt-dev        # the host's build tool, the library's version
  emscripten dpkg-dev python3                 # the compiler, the library's source, the server
)
windows_packages=(
  g++ cmake ninja-build pkg-config make       # the host's build tool, the libraries' builds
  libsdl2-dev libopenmpt-dev dpkg-dev         # the libraries' versions and their sources
  g++-mingw-w64-x86-64-posix                  # the compiler (posix threads)
  wine wine64 xvfb xdotool                    # running and testing the .exe
)

case "${1:-}" in
  --run-only) packages=("${run_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  --windows) packages=("${windows_packages[@]}") ;;
  --ci) packages=("${run_packages[@]}" "${test_packages[@]}" "${ci_packages[@]}") ;;
  *) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "Missing Debian packages: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  echo "Running: apt-get update && ${install[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  echo "Running: sudo apt-get update && sudo ${install[*]}" >&2
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "Install them as root with:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
